// The block's lookup, alike for the ELF section and the WebAssembly custom section that
// VersionInfo.cpp reads it from.
#include "platform/os/VersionInfo.h"

#include <cstring>

namespace platform {

bool VerQueryValue(const void* Block, std::uint32_t Size, const std::string& SubBlock,
                   const void** Buffer, std::uint32_t* Length) {
    if (SubBlock != "\\" || Block == nullptr || Size < sizeof(TFixedFileInfo))
        return false;
    std::uint32_t Signature;
    std::memcpy(&Signature, Block, sizeof Signature);
    if (Signature != FixedFileInfoSignature)
        return false;
    *Buffer = Block;
    *Length = sizeof(TFixedFileInfo);
    return true;
}

} // namespace platform

#include "platform/os/VersionInfo.h"

#include "platform/os/win/WinText.h"

#include <windows.h>

// The system's names stand for its A or W forms; here they are our own functions.
#undef GetFileVersionInfoSize
#undef GetFileVersionInfo
#undef VerQueryValue

namespace platform {

static_assert(sizeof(TFixedFileInfo) == sizeof(VS_FIXEDFILEINFO));

std::uint32_t GetFileVersionInfoSize(const std::string& FileName) {
    DWORD Ignored = 0;
    return ::GetFileVersionInfoSizeW(win::Wide(FileName).c_str(), &Ignored);
}

bool GetFileVersionInfo(const std::string& FileName, std::uint32_t Size, void* Data) {
    return ::GetFileVersionInfoW(win::Wide(FileName).c_str(), 0, Size, Data) != 0;
}

bool VerQueryValue(const void* Block, std::uint32_t, const std::string& SubBlock,
                   const void** Buffer, std::uint32_t* Length) {
    void* Found = nullptr;
    UINT FoundLength = 0;
    // The system's lookup does not change the block; it only takes it without const.
    if (!Block || !::VerQueryValueW(const_cast<void*>(Block), win::Wide(SubBlock).c_str(), &Found,
                                    &FoundLength))
        return false;
    if (SubBlock == "\\") {
        if (FoundLength < sizeof(TFixedFileInfo) ||
            static_cast<const TFixedFileInfo*>(Found)->Signature != FixedFileInfoSignature)
            return false;
    }
    *Buffer = Found;
    *Length = FoundLength;
    return true;
}

} // namespace platform

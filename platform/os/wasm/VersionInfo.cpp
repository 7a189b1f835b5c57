#include "platform/os/VersionInfo.h"

#include "platform/os/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace platform {

namespace {

// An unsigned LEB128 number at Pos of Bytes, which it then passes; none when it runs past
// the end or beyond 32 bits.
std::optional<std::uint32_t> ReadLeb(std::string_view Bytes, std::size_t& Pos) {
    std::uint32_t Value = 0;
    for (int Shift = 0; Shift < 35; Shift += 7) {
        if (Pos >= Bytes.size())
            return std::nullopt;
        const auto Byte = static_cast<unsigned char>(Bytes[Pos++]);
        Value |= static_cast<std::uint32_t>(Byte & 0x7F) << Shift;
        if ((Byte & 0x80) == 0)
            return Value;
    }
    return std::nullopt;
}

// The module's bytes: FileName itself, or the .wasm beside the .js that loads it.
std::string ModuleBytes(const std::string& FileName) {
    constexpr std::string_view Magic("\0asm\1\0\0\0", 8);
    std::string Bytes;
    if (ReadFileBytes(FileName, Bytes) && std::string_view(Bytes).substr(0, 8) == Magic)
        return Bytes;
    const std::string_view Loader = ".js";
    if (FileName.size() > Loader.size() && FileName.ends_with(Loader) &&
        ReadFileBytes(FileName.substr(0, FileName.size() - Loader.size()) + ".wasm", Bytes) &&
        std::string_view(Bytes).substr(0, 8) == Magic)
        return Bytes;
    return {};
}

// The payload of the version section after its name; empty when there is none. Every
// length is checked against the bytes, so a damaged module gives "no section".
std::string VersionBlock(const std::string& FileName) {
    const std::string Bytes = ModuleBytes(FileName);
    const std::string_view All = Bytes;
    std::size_t Pos = 8;
    while (Pos < All.size()) {
        const auto Id = static_cast<unsigned char>(All[Pos++]);
        const auto Size = ReadLeb(All, Pos);
        if (!Size || *Size > All.size() - Pos)
            return {};
        const std::string_view Section = All.substr(Pos, *Size);
        Pos += *Size;
        if (Id != 0)
            continue;
        std::size_t NamePos = 0;
        const auto NameSize = ReadLeb(Section, NamePos);
        if (!NameSize || *NameSize > Section.size() - NamePos)
            return {};
        if (Section.substr(NamePos, *NameSize) == VersionSectionName)
            return std::string(Section.substr(NamePos + *NameSize));
    }
    return {};
}

} // namespace

std::uint32_t GetFileVersionInfoSize(const std::string& FileName) {
    return static_cast<std::uint32_t>(
        std::min<std::size_t>(VersionBlock(FileName).size(), UINT32_MAX));
}

bool GetFileVersionInfo(const std::string& FileName, std::uint32_t Size, void* Data) {
    const std::string Block = VersionBlock(FileName);
    if (Block.empty())
        return false;
    std::memcpy(Data, Block.data(), std::min<std::size_t>(Size, Block.size()));
    return true;
}

} // namespace platform

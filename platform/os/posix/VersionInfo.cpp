#include "platform/os/VersionInfo.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// Where the version section lies in the file; Size 0 when there is none.
struct TSectionPlace {
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

bool ReadAt(std::ifstream& File, std::uint64_t Offset, void* Data, std::size_t Count) {
    File.seekg(static_cast<std::streamoff>(Offset));
    File.read(static_cast<char*>(Data), static_cast<std::streamsize>(Count));
    return static_cast<bool>(File);
}

// Walks the section headers of an ELF64 file; every offset is checked against the file
// size, so a damaged file gives "no section" and never a read outside it.
TSectionPlace FindVersionSection(std::ifstream& File) {
    File.seekg(0, std::ios::end);
    const auto FileSize = static_cast<std::uint64_t>(File.tellg());
    Elf64_Ehdr Header;
    if (FileSize < sizeof Header || !ReadAt(File, 0, &Header, sizeof Header))
        return {};
    if (std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 ||
        Header.e_ident[EI_CLASS] != ELFCLASS64 || Header.e_shentsize != sizeof(Elf64_Shdr) ||
        Header.e_shstrndx >= Header.e_shnum)
        return {};
    const std::uint64_t TableSize = std::uint64_t{Header.e_shnum} * sizeof(Elf64_Shdr);
    if (Header.e_shoff > FileSize || TableSize > FileSize - Header.e_shoff)
        return {};
    std::vector<Elf64_Shdr> Sections(Header.e_shnum);
    if (!ReadAt(File, Header.e_shoff, Sections.data(), TableSize))
        return {};
    const Elf64_Shdr& Names = Sections[Header.e_shstrndx];
    if (Names.sh_offset > FileSize || Names.sh_size > FileSize - Names.sh_offset)
        return {};
    std::string NameTable(Names.sh_size, '\0');
    if (!ReadAt(File, Names.sh_offset, NameTable.data(), NameTable.size()))
        return {};
    const std::string_view Wanted = VersionSectionName;
    for (const Elf64_Shdr& Section : Sections) {
        if (Section.sh_name >= NameTable.size() || Section.sh_type == SHT_NOBITS)
            continue;
        const char* Name = NameTable.c_str() + Section.sh_name;
        if (Wanted != Name)
            continue;
        if (Section.sh_offset > FileSize || Section.sh_size > FileSize - Section.sh_offset ||
            Section.sh_size > UINT32_MAX)
            return {};
        return {Section.sh_offset, Section.sh_size};
    }
    return {};
}

} // namespace

std::uint32_t GetFileVersionInfoSize(const std::string& FileName) {
    std::ifstream File(FileName, std::ios::binary);
    if (!File)
        return 0;
    return static_cast<std::uint32_t>(FindVersionSection(File).Size);
}

bool GetFileVersionInfo(const std::string& FileName, std::uint32_t Size, void* Data) {
    std::ifstream File(FileName, std::ios::binary);
    if (!File)
        return false;
    const TSectionPlace Place = FindVersionSection(File);
    if (Place.Size == 0)
        return false;
    const auto Count = static_cast<std::size_t>(std::min<std::uint64_t>(Size, Place.Size));
    std::vector<char> Bytes(Count);
    if (!ReadAt(File, Place.Offset, Bytes.data(), Count))
        return false;
    std::memcpy(Data, Bytes.data(), Count);
    return true;
}

} // namespace platform

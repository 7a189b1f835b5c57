// Reading bytes a block at a time, from a file or from standard input, for readers that stop
// early (at a zero byte, at a size bound) and so never hold more than they keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class TByteReader {
public:
    // Opens the file FileName (the library's form) for reading. Throws IoError
    // (TextFiles.h) "open" when it is missing or cannot be opened (on Windows a folder too).
    explicit TByteReader(const std::string& FileName);

    // Standard input, which stays open when the reader goes.
    static TByteReader StandardInput();

    TByteReader(TByteReader&& Other) noexcept;
    TByteReader& operator=(TByteReader&&) = delete;
    ~TByteReader();

    // Reads up to Size bytes into Out and answers how many; 0 only at the end. Throws
    // IoError "read" naming the file ("-" for standard input) when reading fails (on POSIX a
    // folder too). A pipe whose writer went away ends the input.
    std::size_t Read(char* Out, std::size_t Size);

    // The size of a regular file, when the system tells it; none for a device or a pipe.
    std::optional<std::uint64_t> FileSize() const;

private:
    TByteReader(std::intptr_t Handle, std::string Name, bool Owned);

    std::intptr_t FHandle; // a descriptor on POSIX, a HANDLE on Windows
    std::string FName;
    bool FOwned;
};

} // namespace platform

// Where the table and the list of --exclude come from: a file, or standard input for "-",
// read a block at a time, so that reading stops where the text ends or grows too large.
#pragma once

#include "generator/UExcludedWords.h"
#include "words/UWordsConsole.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarabar {

// The name that stands for standard input.
inline constexpr std::string_view StandardInputName = "-";

// The most bytes a list may have: its words are kept in memory, several times their size.
inline constexpr uint64_t MaxListBytes = uint64_t{256} << 20;

struct TInputFailure {
    enum class TKind {
        CannotRead, // missing, a folder, no access, a failed read: Why says so
        TooLarge,   // a list of more than MaxListBytes: Size is its size when known
        OutOfMemory,
    };
    TKind Kind = TKind::CannotRead;
    std::string Why;              // the system's text (UTF-8), for CannotRead
    std::optional<uint64_t> Size; // the size of a file too large, when the system tells it
};

// Reads the table Name (the library's file name, or "-") into Bytes: the bytes up to its
// first zero byte, which ends a table's text; nothing after it is read.
std::optional<TInputFailure> ReadTableText(const std::string& Name, TWordsConsole& Console,
                                           std::string& Bytes);

// Reads the list Name (the library's file name, or "-") into Words (TExcludedWords::Feed),
// holding no more of it than one line at a time. A regular file larger than MaxListBytes
// is refused before it is read, any other input once it goes beyond; the words read so far
// then stay in Words.
std::optional<TInputFailure> ReadList(const std::string& Name, TWordsConsole& Console,
                                      TExcludedWords& Words);

} // namespace tarabar

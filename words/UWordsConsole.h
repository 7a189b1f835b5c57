// What tarabar-words sees of its surroundings: standard input, output and error, and
// Ctrl+C. One interface, so that the whole program runs in-process in the tests and on the
// system's streams in main().
#pragma once

#include "platform/os/Console.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tarabar {

class TWordsConsole {
public:
    virtual ~TWordsConsole() = default;

    // Writes UTF-8 text to standard output.
    virtual platform::TWriteResult Write(std::string_view Utf8) = 0;
    // Writes code page 1251 bytes to standard output (--raw).
    virtual platform::TWriteResult WriteRaw(std::string_view Cp1251) = 0;
    // Writes UTF-8 text to standard error; a failure there has nowhere to be told.
    virtual void WriteError(std::string_view Utf8) = 0;
    // Reads up to Size bytes of standard input into Out and answers how many, 0 only at its
    // end. Throws platform::IoError (platform/os/TextFiles.h) when it cannot be read.
    virtual std::size_t ReadInput(char* Out, std::size_t Size) = 0;
    // Whether Ctrl+C was pressed since the program began.
    virtual bool Interrupted() = 0;
    // The width of the terminal standard output goes to, if it goes to one.
    virtual std::optional<int> TerminalColumns() = 0;
};

// The process's own streams (platform/os/Console.h, platform/os/ByteReader.h). Ctrl+C ends
// the process at once unless platform::WatchInterrupt() was called first.
class TSystemConsole final : public TWordsConsole {
public:
    platform::TWriteResult Write(std::string_view Utf8) override;
    platform::TWriteResult WriteRaw(std::string_view Cp1251) override;
    void WriteError(std::string_view Utf8) override;
    std::size_t ReadInput(char* Out, std::size_t Size) override;
    bool Interrupted() override;
    std::optional<int> TerminalColumns() override;
};

} // namespace tarabar

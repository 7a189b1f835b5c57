// What tarabar-words sees of its surroundings: standard output and error, and Ctrl+C. One
// interface, so that the whole program runs in-process in the tests and on the system's
// streams in main().
#pragma once

#include <string_view>

namespace tarabar {

class TWordsConsole {
public:
    virtual ~TWordsConsole() = default;

    // Writes UTF-8 text to standard output. False when the write fails (a full disc, a
    // closed pipe).
    virtual bool Write(std::string_view Utf8) = 0;
    // Writes code page 1251 bytes to standard output (--raw). False when the write fails.
    virtual bool WriteRaw(std::string_view Cp1251) = 0;
    // Writes UTF-8 text to standard error; a failure there has nowhere to be told.
    virtual void WriteError(std::string_view Utf8) = 0;
    // Whether Ctrl+C was pressed since the program began.
    virtual bool Interrupted() = 0;
};

// The process's own streams (platform/os/Console.h). Ctrl+C ends the process at once
// unless platform::WatchInterrupt() was called first.
class TSystemConsole final : public TWordsConsole {
public:
    bool Write(std::string_view Utf8) override;
    bool WriteRaw(std::string_view Cp1251) override;
    void WriteError(std::string_view Utf8) override;
    bool Interrupted() override;
};

} // namespace tarabar

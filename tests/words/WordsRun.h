// tarabar-words run whole in-process: a console that keeps what the program writes, gives
// it a standard input, and can refuse its writes, close its output like a pipe whose reader
// went away, or report Ctrl+C after a number of questions.
#pragma once

#include "generator/UWordGenerator.h"
#include "words/UWordsConsole.h"
#include "words/UWordsProgram.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tarabar_tests {

class TCapturedConsole final : public tarabar::TWordsConsole {
public:
    std::string In;  // standard input
    std::string Out; // UTF-8 and --raw bytes alike, as a pipe receives them
    std::string Err;
    // What a write answers instead of Written; the text is then dropped.
    platform::TWriteResult Refusal = platform::TWriteResult::Written;
    // Ctrl+C from the (InterruptAfter + 1)-th question on, and never when 0.
    size_t InterruptAfter = 0;
    std::optional<int> Columns; // the terminal's width; none: not a terminal

    platform::TWriteResult Write(std::string_view Utf8) override { return Keep(Utf8); }
    platform::TWriteResult WriteRaw(std::string_view Cp1251) override { return Keep(Cp1251); }
    void WriteError(std::string_view Utf8) override { Err += Utf8; }
    std::size_t ReadInput(char* Buffer, std::size_t Size) override {
        const std::size_t Count = std::min(Size, In.size() - FRead);
        std::memcpy(Buffer, In.data() + FRead, Count);
        FRead += Count;
        return Count;
    }
    bool Interrupted() override { return InterruptAfter != 0 && ++FAsked > InterruptAfter; }
    std::optional<int> TerminalColumns() override { return Columns; }

private:
    platform::TWriteResult Keep(std::string_view Bytes) {
        if (Refusal == platform::TWriteResult::Written)
            Out += Bytes;
        return Refusal;
    }
    size_t FAsked = 0;
    size_t FRead = 0;
};

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The program on Args, with DefaultTable for a run without -t; the random source is put
// back to 0 afterwards.
inline TRun RunWords(const std::vector<std::string>& Args, const std::string& DefaultTable,
                     TCapturedConsole Console = {}) {
    TRun Run;
    Run.Status = tarabar::RunWordsProgram(Args, DefaultTable, Console);
    Run.Out = Console.Out;
    Run.Err = Console.Err;
    tarabar::RandomSeed = 0;
    return Run;
}

} // namespace tarabar_tests

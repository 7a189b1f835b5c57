// tarabar-words run whole in-process: a console that keeps what the program writes, and
// can refuse its writes or report Ctrl+C after a number of words.
#pragma once

#include "generator/UWordGenerator.h"
#include "words/UWordsConsole.h"
#include "words/UWordsProgram.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tarabar_tests {

class TCapturedConsole final : public tarabar::TWordsConsole {
public:
    std::string Out; // UTF-8 and --raw bytes alike, as a pipe receives them
    std::string Err;
    bool RefuseWrites = false;
    // Ctrl+C from the (InterruptAfter + 1)-th question on, and never when 0.
    size_t InterruptAfter = 0;

    bool Write(std::string_view Utf8) override { return Keep(Utf8); }
    bool WriteRaw(std::string_view Cp1251) override { return Keep(Cp1251); }
    void WriteError(std::string_view Utf8) override { Err += Utf8; }
    bool Interrupted() override { return InterruptAfter != 0 && ++FAsked > InterruptAfter; }

private:
    bool Keep(std::string_view Bytes) {
        if (RefuseWrites)
            return false;
        Out += Bytes;
        return true;
    }
    size_t FAsked = 0;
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

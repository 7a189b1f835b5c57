// What a multi-line text area of a backend costs in memory and holds at most, in figures
// that name no toolkit. The window estimates a press from them before it makes one.
#pragma once

#include <cstdint>

namespace platform {

struct TTextAreaCost {
    // Bytes the text area keeps for each letter of its text, and for each line (its line
    // break included).
    double HeldPerLetter = 0;
    double HeldPerLine = 0;
    // Bytes that live only while a text is handed over, for each letter and each line break
    // character, and for each line.
    double FillPerCharacter = 0;
    double FillPerLine = 0;
    // Bytes for each letter of a line laid out for the screen, and how many lines of a new
    // text are laid out before the press is over.
    double LayoutPerLetter = 0;
    std::uint64_t LaidOutLines = 1;
    // The letters and line break characters it can hold, and how many characters one line
    // break counts for there.
    std::uint64_t MaxCharacters = 0;
    std::uint64_t LineBreakCharacters = 1;
};

// What a text area holds: its letters and its lines.
struct TTextSize {
    std::uint64_t Letters = 0;
    std::uint64_t Lines = 0;
};

} // namespace platform

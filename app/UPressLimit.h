// Whether a press fits. The words of a press are estimated before any is drawn, against the
// memory the system has left and against what the text area can hold, so that a press too
// big for the machine is refused with a message instead of the program being killed.
// Standard library only: each window backend supplies its text area's own figures.
#pragma once

#include "platform/gui/TextAreaCost.h"

#include <cstdint>
#include <string>

namespace tarabar {

// About how many bytes a press of WordCount words of WordLength letters takes at its peak:
// the words as one code page 1251 text, the word being drawn, and in the text area (Cost)
// their letters and lines, what handing them over takes and the lines laid out for the screen.
// 0 when the press makes no words.
double PressBytes(std::int32_t WordLength, std::int32_t WordCount,
                  const platform::TTextAreaCost& Cost);

// About how many bytes a text area of Cost keeps for a text of Size; a press frees them
// when it clears the text area.
double HeldBytes(const platform::TTextSize& Size, const platform::TTextAreaCost& Cost);

// "" when a press of WordCount words of WordLength letters fits; otherwise the message that
// refuses it, in code page 1251, two lines joined by CR LF and no full stop at the end (the
// error display adds it). The first line is "Губу закатай, столько не влезет."; the second
//   - when PressBytes is more than Available and the HeldBytes of the text area's present
//     text (Held) together: "На <count> слов из <length> букв нужно около <PressBytes>
//     памяти, а свободно около <that sum>", both as MemoryText;
//   - else, when the words and their line breaks are more characters than the text area
//     holds: "На <count> слов из <length> букв нужно <n> знаков, а поле вмещает не больше
//     <MaxCharacters>".
// The nouns take the form their number asks for (1 слово, 2 слова, 5 слов; из 21 буквы,
// из 8 букв; 1 знак, 2 знака, 5 знаков). Available UINT64_MAX: memory sets no limit;
// MaxCharacters 0: the text area sets none. No words: "".
std::string PressRefusal(std::int32_t WordLength, std::int32_t WordCount,
                         const platform::TTextAreaCost& Cost, const platform::TTextSize& Held,
                         std::uint64_t Available);

// Bytes as the refusal shows them (code page 1251): below 1 KB in bytes ("1 байт",
// "2 байта", "700 байт"), above in binary units КБ, МБ, ГБ, ТБ, ПБ, ЭБ with one decimal
// below 10 ("1,5 ГБ") and none from 10 on ("350 ГБ").
std::string MemoryText(double Bytes);

} // namespace tarabar

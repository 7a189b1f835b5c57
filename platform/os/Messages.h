// The programs' own messages in the user's language, through GNU gettext: English source
// texts, a catalogue per language in po/ (text domain "tarabar"). The texts that the system
// itself defines (the window's captions, keys and error texts, the settings file's lines)
// never pass through here: they stay as they are in every language.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Takes the language of messages from the environment (LC_ALL, else LC_MESSAGES, else
// LANG) when the system has that locale, and finds the catalogues in Folder
// (Folder/<language>/LC_MESSAGES/tarabar.mo). Only the messages' category of the C
// locale changes: numbers and character classes stay as they were. Call once, first thing
// in main(). On Windows there are no catalogues: the English texts on any Windows.
void StartMessages(const std::string& Folder);

// English in the user's language, UTF-8; English itself when the catalogue has no
// translation, before StartMessages, and on Windows. The result lives as long as the
// program.
const char* Tr(const char* English);

// Marks English for the catalogue where it is not shown at once (a constant); show it
// through Tr.
constexpr const char* TrLater(const char* English) {
    return English;
}

// The form of a message that counts N (English: One for 1, Many otherwise) in the user's
// language, which may have more forms (Russian has three), as Tr.
const char* TrN(const char* One, const char* Many, std::uint64_t N);

// Pattern with each "%s" replaced by the next of Args ("%%" is "%"), so that a translation
// can put them where its language wants them. A "%s" without an argument stays as it is.
std::string Fill(std::string_view Pattern, std::initializer_list<std::string_view> Args);

} // namespace platform

// Words that must not be written: a list read from a file, one word a line, compared
// without regard to letter case by code page 1251's rule (the word "Баба" stands for
// "баба", "БАБА" and "бАбА").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tarabar {

class TExcludedWords {
public:
    // Adds the words of the file at Path. A file that is valid UTF-8 throughout (after a
    // byte-order mark, if any) is read as UTF-8, any other as code page 1251. Lines end at
    // CR LF, a lone CR or a lone LF; spaces around a word are dropped; empty lines are
    // skipped, and so is a UTF-8 word holding a character code page 1251 lacks, which no
    // word of a table can hold. False, adding nothing, when the file cannot be read.
    bool Load(const std::string& Path);

    // Adds one word in code page 1251, in any case. An empty word is ignored.
    void Add(std::string_view Word);

    // Whether Word (code page 1251) stands in the list, letter case aside.
    bool Contains(std::string_view Word) const;

    // The length of the longest word: a longer one is never contained.
    size_t LongestLength() const { return FLongest; }

    // Every word of the list, upper-cased by code page 1251, each once.
    const std::unordered_set<std::string>& UpperCased() const { return FUpper; }

private:
    std::unordered_set<std::string> FUpper;
    size_t FLongest = 0;
};

} // namespace tarabar

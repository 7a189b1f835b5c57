// Words that must not be written: a list, one word a line, compared without regard to
// letter case by code page 1251's rule (the word "Баба" stands for "баба", "БАБА" and
// "бАбА").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace tarabar {

// The byte a list compares for Byte (code page 1251): upper-cased, and with FoldYo "Ё" (and
// so "ё") as "Е", since many word lists write "е" for both.
unsigned char ListKey(unsigned char Byte, bool FoldYo);

class TExcludedWords {
public:
    // FoldYo: "е" and "ё" compare as one letter (--fold-yo).
    explicit TExcludedWords(bool FoldYo = false) : FFoldYo(FoldYo) {}

    // How the lines of the lists were read, each by itself: a line whose word is valid UTF-8
    // and holds a character beyond ASCII is read as UTF-8, any other whose word has a byte
    // beyond ASCII as code page 1251; a word of ASCII alone reads the same either way and
    // counts as neither.
    struct TCounts {
        size_t Utf8Lines = 0;
        size_t Cp1251Lines = 0;
    };

    // Adds the words of a list handed over in blocks of any size, in order, Finish() after
    // the last block (then the next Feed begins another list). A UTF-8 byte-order mark at
    // the start of a list is dropped. Lines end at CR LF, a lone CR or a lone LF; the word
    // of a line is its first field: blanks and tabs before it are skipped, the next blank or
    // tab ends it (a word list with frequencies, "ёжик\t17", gives "ёжик"). Empty lines are
    // skipped, and so is a UTF-8 word holding a character code page 1251 lacks, which no
    // word of a table can hold. Memory grows with the words kept and the longest first
    // field, not with the size of the list.
    void Feed(std::string_view Block);
    void Finish();

    // Adds the words of the file at Path as one list (Feed and Finish). False, adding
    // nothing more, when the file cannot be read. Memory running out propagates as
    // std::bad_alloc.
    bool Load(const std::string& Path);

    // Adds one word in code page 1251, in any case. An empty word is ignored.
    void Add(std::string_view Word);

    // Whether Word (code page 1251) stands in the list, letter case (and with FoldYo the
    // dots of "ё") aside.
    bool Contains(std::string_view Word) const;

    // The length of the longest word: a longer one is never contained.
    size_t LongestLength() const { return FLongest; }

    // Every word of the list, each byte as ListKey gives it, each once.
    const std::unordered_set<std::string>& UpperCased() const { return FUpper; }

    const TCounts& Counts() const { return FCounts; }
    bool FoldYo() const { return FFoldYo; }

private:
    void AddLine(std::string_view Line);
    bool BeginField();

    bool FFoldYo;
    std::unordered_set<std::string> FUpper;
    size_t FLongest = 0;
    TCounts FCounts;
    // The line begun in an earlier block: its first field so far, or the whole field once a
    // blank or tab ended it (FFieldEnded: the rest of the line is skipped).
    std::string FPending;
    bool FFieldBegun = false; // FPending holds more than blanks
    bool FFieldEnded = false;
    bool FAfterCr = false;     // the last block ended in CR: an LF first in the next is its pair
    bool FFirstLine = true;    // the line under way is the first of its list
    bool FMarkChecked = false; // its byte-order mark, if any, is gone from FPending
};

} // namespace tarabar

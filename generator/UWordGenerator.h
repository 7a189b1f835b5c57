// The word generator: the syllable table and the rule that strings random letters from it
// into pronounceable nonsense words. Standard library only; the main window holds one
// TWordGenerator as its generator state and calls the operations below.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarabar {

// ---- Fields of a line ------------------------------------------------------------------

// 1 plus the number of occurrences of Separator in Text, each search starting just behind
// the previous occurrence. "" -> 1; "ab" -> 1; "ab  cd" -> 3 (the middle field empty).
// An empty Separator never occurs: 1.
int32_t FieldCount(std::string_view Text, std::string_view Separator);

// The N-th field of Text, counted from 1: the bytes between the (N-1)-th and the N-th
// occurrence of Separator (or the start / end of Text). N <= 1 gives the first field,
// N > FieldCount gives the last one. GetField("ab cd", " ", 3) == "cd".
std::string GetField(std::string_view Text, std::string_view Separator, int32_t N);

// ---- Random source ---------------------------------------------------------------------

// The one random state of the process, shared by every draw.
extern uint32_t RandomSeed;

// RandomSeed := the milliseconds elapsed since midnight, UTC, by the system clock
// (platform::StartingSeed: in the browser the page may fix it).
void SeedRandom();

// Advances the source first (RandomSeed = RandomSeed * 134775813 + 1 mod 2^32), then
// returns the upper 32 bits of the 64-bit product of N (taken as unsigned 32 bits) and the
// new RandomSeed: uniform over 0..N-1 for N >= 1, and 0 for N = 0 (the source still moves).
int32_t RandomBelow(int32_t N);

// ---- Table outcomes --------------------------------------------------------------------

enum class TTableResult {
    Success,
    TableCheckFailed, // some field is not exactly 2 bytes long
    TableLoadFailed,  // missing, a folder, unreadable, out of memory
};

// The two-line text of a failed outcome in code page 1251, lines joined by CR LF, nothing
// after the second line; "" for Success.
std::string TableResultText(TTableResult Result);

// Raised by GenerateWords and TWordStream::NextLetters when the table has no lines: the
// line draw gives 0 and there is no line 0. what() is "List index out of bounds (0)"
// (ASCII, so the same in code page 1251); Index() is 0.
class EListError : public std::out_of_range {
public:
    explicit EListError(int32_t Index);
    int32_t Index() const { return FIndex; }

private:
    int32_t FIndex;
};

// ---- The generator state ---------------------------------------------------------------

// Called with each finished word (code page 1251 bytes, first byte upper-cased, no line
// break), in order, before the next word is begun. The view is valid only during the call.
using TWordSink = std::function<void(std::string_view Word)>;

// Held by value by the main window. A default-constructed state has no lines, an empty
// FSecondLetters, FWordLength 8 and FWordCount 20.
class TWordGenerator {
public:
    // Parameters of a press; every change goes through the rules of UWordParameters.h.
    int32_t FWordLength = 8;
    int32_t FWordCount = 20;

    // Reads the file at Path as bytes and loads it as LoadSyllableText does.
    // TableLoadFailed when it is missing, a folder, unreadable or memory runs out.
    // On any failure the state is left as it was before the call: no partial table is used.
    TTableResult LoadSyllableTable(const std::string& Path);

    // Loads the bytes of a table: the text ends at the first zero byte; it is cut into
    // lines at CR LF, a lone CR and a lone LF; a break at the very end adds no empty line,
    // two breaks in a row do. Zero bytes give no lines (Success). Every field (space is the
    // only separator, nothing is trimmed, a tab is a letter) must be exactly 2 bytes, else
    // TableCheckFailed at the first bad one, whose line (counted from 1) goes to *BadLine
    // when it is given. On success FSyllableLines holds the lines and FSecondLetters the
    // second byte of every field.
    TTableResult LoadSyllableText(std::string_view Bytes, size_t* BadLine = nullptr);

    // Draws WordCount words of WordLength letters each and hands each finished word to
    // Output. Per letter exactly two draws, line first (RandomBelow of the line count), then
    // field (RandomBelow of that line's FieldCount); the letter is the field's first byte
    // when the word is still empty or its last byte is in FSecondLetters, else its second
    // byte. The first byte of the word is upper-cased by code page 1251. WordCount <= 0:
    // nothing is drawn. WordLength <= 0 gives empty words without draws.
    // Throws EListError(0) at the first letter when the table has no lines (after that
    // letter's line draw; no word is handed out).
    void GenerateWords(int32_t WordLength, int32_t WordCount, const TWordSink& Output) const;

    // Convenience sink: appends each word followed by "\n" to Output, room for all of them
    // reserved first (when the table has lines).
    void GenerateWords(int32_t WordLength, int32_t WordCount, std::string& Output) const;

    const std::vector<std::string>& SyllableLines() const { return FSyllableLines; }
    const std::bitset<256>& SecondLetters() const { return FSecondLetters; }

private:
    friend class TWordStream;

    std::vector<std::string> FSyllableLines;
    std::bitset<256> FSecondLetters;
    // Built once at load: every field of every line as its two bytes, line after line, and
    // where each line's fields begin (FLineStart[i]..FLineStart[i+1]). Valid because every
    // field of a loaded table is exactly two bytes, so field k of a line starts at 3k.
    std::vector<uint16_t> FSyllables;
    std::vector<uint32_t> FLineStart;
};

// ---- Words one after another, each in pieces ------------------------------------------

// The letters of each word: one length (Min == Max), or a range from which each word's
// length is drawn. 0 <= Min <= Max; the callers validate (a length below 0 counts as 0).
struct TLengthRange {
    int32_t Min = 8;
    int32_t Max = 8;
};

// Where the draws come from.
enum class TDrawSource {
    Seeded, // RandomBelow: the process's RandomSeed, as the window draws
    Secure, // the operating system's cryptographic source (TSecureRandom), without bias
};

class TSecureRandom;

// Draws words from a loaded table one after another, each handed out in pieces, so that a
// word of any length needs no more memory than the caller's buffer. For a single length and
// TDrawSource::Seeded the words and the draws are exactly those of GenerateWords. The
// generator must outlive the stream and stay unchanged.
class TWordStream {
public:
    TWordStream(const TWordGenerator& Generator, TLengthRange Lengths, TDrawSource Source);
    ~TWordStream();
    TWordStream(const TWordStream&) = delete;
    TWordStream& operator=(const TWordStream&) = delete;

    // Begins the next word and answers its length. For a range it is Min + a draw below
    // Max - Min + 1, from the stream's source and before any letter of the word, so every
    // length of the range is equally likely; a single length draws nothing. A word left
    // unfinished is dropped. Throws std::system_error when the secure source fails.
    int32_t BeginWord();

    // Draws up to Size further letters of the word begun into Out and answers how many
    // (0 once it is complete). Per letter the two draws and the rule of GenerateWords; the
    // word's first letter comes out upper-cased by code page 1251. Throws EListError(0) at
    // the first letter when the table has no lines (after that letter's line draw), and
    // std::system_error when the secure source fails.
    size_t NextLetters(char* Out, size_t Size);

    // The letters of the word begun that NextLetters has still to draw.
    size_t LettersLeft() const { return FLeft; }

    // The first letter of the word begun as it was drawn, before it was upper-cased (its
    // class, second letter or not, decides the position of the next one); 0 until drawn.
    unsigned char FirstDrawn() const { return FFirstDrawn; }

    // One more draw in 0..N-1 from the stream's source (RandomBelow, or the secure source
    // without bias), for what goes with a word beside its letters. N of 0 gives 0.
    uint32_t DrawBelow(uint32_t N);

private:
    TLengthRange FLengths;
    // The generator's table as the draws read it.
    const uint16_t* FSyllables;
    const uint32_t* FLineStart;
    uint32_t FLineCount;
    std::unique_ptr<TSecureRandom> FSecure; // set for TDrawSource::Secure only
    bool FIsSecond[256];
    size_t FLeft = 0;       // letters of the word begun still to draw
    bool FAtStart = false;  // the next letter is the word's first
    bool FTakeFirst = true; // the next letter is a syllable's first byte
    unsigned char FFirstDrawn = 0;
};

} // namespace tarabar

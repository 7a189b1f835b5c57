#include "generator/UExcludedWords.h"

#include "platform/os/CodePage1251.h"
#include "platform/os/FileBytes.h"

#include <algorithm>

namespace tarabar {

namespace {

std::string KeyOf(std::string_view Word, bool FoldYo) {
    std::string Key(Word);
    for (char& C : Key)
        C = static_cast<char>(ListKey(static_cast<unsigned char>(C), FoldYo));
    return Key;
}

constexpr std::string_view Blanks = " \t";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Where the first line of Text ends (its CR or LF), npos when it goes on. Loops of their
// own here and below: find_first_of asks memchr about every byte.
size_t LineEnd(std::string_view Text) {
    const auto End =
        std::find_if(Text.begin(), Text.end(), [](char C) { return C == '\r' || C == '\n'; });
    return End == Text.end() ? std::string_view::npos : static_cast<size_t>(End - Text.begin());
}

// The first blank or tab of Text from From on, npos when there is none.
size_t FindBlank(std::string_view Text, size_t From) {
    const auto End = std::find_if(Text.begin() + static_cast<std::ptrdiff_t>(From), Text.end(),
                                  [](char C) { return C == ' ' || C == '\t'; });
    return End == Text.end() ? std::string_view::npos : static_cast<size_t>(End - Text.begin());
}

bool HasNonAscii(std::string_view Text) {
    return std::any_of(Text.begin(), Text.end(),
                       [](char C) { return static_cast<unsigned char>(C) >= 0x80; });
}

} // namespace

unsigned char ListKey(unsigned char Byte, bool FoldYo) {
    const unsigned char Upper = platform::UpperCase1251(Byte);
    return FoldYo && Upper == 0xA8 ? 0xC5 : Upper; // Ё as Е
}

// Line is the line's first field with what came before it, or the whole line: only the
// first field counts, and the rest of the line decides nothing.
void TExcludedWords::AddLine(std::string_view Line) {
    if (FFirstLine && !FMarkChecked && Line.starts_with(ByteOrderMark))
        Line.remove_prefix(ByteOrderMark.size());
    FFirstLine = false;
    FMarkChecked = false;
    const size_t First = Line.find_first_not_of(Blanks);
    if (First == std::string_view::npos)
        return;
    Line.remove_prefix(First);
    Line = Line.substr(0, FindBlank(Line, 0));
    if (platform::IsNonAsciiUtf8(Line)) {
        ++FCounts.Utf8Lines;
        const platform::TUtf8Conversion Word = platform::ConvertUtf8ToCp1251(Line);
        if (!Word.Unmapped)
            Add(Word.Text);
        return;
    }
    if (HasNonAscii(Line))
        ++FCounts.Cp1251Lines;
    Add(Line);
}

// What is pending of a line whose field has not begun is a byte-order mark at the start of
// a list, or blanks: both are dropped as they come, so that only the field is kept.
bool TExcludedWords::BeginField() {
    if (FFirstLine && !FMarkChecked) {
        if (FPending.size() < ByteOrderMark.size() && ByteOrderMark.starts_with(FPending))
            return false; // perhaps the start of the mark
        if (FPending.starts_with(ByteOrderMark))
            FPending.erase(0, ByteOrderMark.size());
        FMarkChecked = true;
    }
    FPending.erase(0, std::min(FPending.find_first_not_of(Blanks), FPending.size()));
    return !FPending.empty();
}

void TExcludedWords::Feed(std::string_view Block) {
    if (FAfterCr && Block.starts_with('\n'))
        Block.remove_prefix(1);
    FAfterCr = false;
    while (!Block.empty()) {
        const size_t End = LineEnd(Block);
        const std::string_view Part = Block.substr(0, End);
        if (End == std::string_view::npos) {
            // The line goes on in the next block: keep what may still count of it, looking
            // only at what is new, so that a long line costs no more than its length.
            if (!FFieldEnded) {
                // Where the field may end: in what is new, or anywhere of a field just begun.
                size_t From = FPending.size();
                FPending.append(Part);
                if (!FFieldBegun) {
                    FFieldBegun = BeginField();
                    From = 0;
                }
                if (FFieldBegun) {
                    const size_t Ended = FindBlank(FPending, From);
                    if (Ended != std::string::npos) {
                        FPending.resize(Ended);
                        FFieldEnded = true;
                    }
                }
            }
            return;
        }
        if (FPending.empty() && !FFieldEnded) {
            AddLine(Part);
        } else {
            if (!FFieldEnded)
                FPending.append(Part);
            AddLine(FPending);
            FPending.clear();
            FFieldBegun = FFieldEnded = false;
        }
        const bool Cr = Block[End] == '\r';
        Block.remove_prefix(End + 1);
        if (Cr) {
            if (Block.empty())
                FAfterCr = true;
            else if (Block.front() == '\n')
                Block.remove_prefix(1);
        }
    }
}

void TExcludedWords::Finish() {
    if (!FPending.empty() || FFieldEnded)
        AddLine(FPending);
    FPending.clear();
    FFieldBegun = FFieldEnded = false;
    FAfterCr = false;
    FFirstLine = true;
    FMarkChecked = false;
}

bool TExcludedWords::Load(const std::string& Path) {
    std::string Bytes;
    if (!platform::ReadFileBytes(Path, Bytes))
        return false;
    Feed(Bytes);
    Finish();
    return true;
}

void TExcludedWords::Add(std::string_view Word) {
    if (Word.empty())
        return;
    FUpper.insert(KeyOf(Word, FFoldYo));
    if (Word.size() > FLongest)
        FLongest = Word.size();
}

bool TExcludedWords::Contains(std::string_view Word) const {
    return Word.size() <= FLongest && FUpper.contains(KeyOf(Word, FFoldYo));
}

} // namespace tarabar

#include "store/UZQIniFile.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <vector>

#include "platform/os/Bytes16.h"
#include "platform/os/CodePage1251.h"
#include "platform/os/Files.h"
#include "platform/os/TextFiles.h"

namespace zq {

TZQIniFile* GlobalIniFile = nullptr;

namespace {

constexpr std::string_view Header[] = {
    "; ZQIniFile",
    "", // "; Version " + FVersion
    "; Written anew by the program at every exit.",
    "; Edit it only while the program is not running.",
    "",
    "; Format:",
    ";   <ParamName>=[TypeIdent]@<Value>",
    "; if there is no TypeIdent then TypeIdent set to 'String'",
    "; TypeIdents:",
    ";   String",
    ";   Integer",
    ";   Int64",
    ";   Currency",
    ";   Single",
    ";   Extended",
    ";   Boolean",
    "; !!! Don't change saved types by programm, else program may crash! Just change values.",
    "",
};

// Line 4 in the form a file takes when its text would otherwise be well-formed UTF-8: the
// Cyrillic of this line in code page 1251 cannot be UTF-8, so the file reads back as written.
const std::string& Header4In1251() {
    static const std::string Line = platform::Utf8ToCp1251(
        "; Кодовая страница 1251. Правьте, только пока программа не запущена.");
    return Line;
}

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

constexpr std::string_view UnreadComment =
    "; The lines below were not read: the first of them is invalid. Kept as they were.";

// Codes of a bad line, as the catalogue's parameter texts name them.
enum LineError : std::int32_t {
    leNone = 0,
    leValueNeeded = 1,
    leInvalidType = 2,
    leInvalidIdentifier = 3,
    leInvalidInteger = 4,
    leInvalidFloat = 5,
    leInvalidFixed = 6,
    leInvalidSectionName = 7,
};

std::string_view Trim(std::string_view Text) {
    std::size_t First = 0;
    while (First < Text.size() && static_cast<unsigned char>(Text[First]) <= 32)
        ++First;
    std::size_t Last = Text.size();
    while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= 32)
        --Last;
    return Text.substr(First, Last - First);
}

// The marker is the first blank followed by an apostrophe, else the first such tab; the
// marker and what follows go.
std::string_view WithoutTrailingComment(std::string_view Line) {
    // One pass over the apostrophes, which most lines do not have.
    std::size_t TabMarker = std::string_view::npos;
    for (auto Quote = Line.find('\''); Quote != std::string_view::npos;
         Quote = Line.find('\'', Quote + 1)) {
        if (Quote == 0)
            continue;
        if (Line[Quote - 1] == ' ')
            return Trim(Line.substr(0, Quote - 1));
        if (Line[Quote - 1] == '\t' && TabMarker == std::string_view::npos)
            TabMarker = Quote - 1;
    }
    return TabMarker == std::string_view::npos ? Line : Trim(Line.substr(0, TabMarker));
}

// The position of the line's first "=", npos when it has none; Identifier tells whether
// what stands before it is one.
std::size_t KeyEnd(std::string_view Line, bool& Identifier) {
    const std::size_t Equals = Line.find('=');
    Identifier = Equals != std::string_view::npos && IsIdentifier(Line.substr(0, Equals));
    return Equals;
}

// The common key line, "Key=TypeIdent@Value" with an identifier as its key, read with a
// few operations on 32 bytes at once; the general reader below reads every other line
// and gives the same parts for this one.
struct TKeyLine {
    std::string_view Key;
    std::string_view TypeIdent;
    std::string_view Value;
    std::size_t End = 0; // of the line: its line feed, or the end of the file
};

// Bit I of a mask stands for byte I of the 32 bytes read.
struct TByteMasks {
    std::uint32_t Other = 0;    // no identifier byte (ASCII letter, digit, "_")
    std::uint32_t Equals = 0;   // "="
    std::uint32_t At = 0;       // "@"
    std::uint32_t LineFeed = 0; // LF
};

TByteMasks MasksOf32(const char* Bytes) {
    TByteMasks Masks;
    for (int Half = 0; Half < 2; ++Half) {
        const platform::TBytes16 Text(Bytes + 16 * Half);
        const std::uint32_t Identifier =
            Text.WithBits(0x20).Within('a', 'z') | Text.Within('0', '9') | Text.Equal('_');
        const int Shift = 16 * Half;
        Masks.Other |= (~Identifier & 0xFFFFu) << Shift;
        Masks.Equals |= Text.Equal('=') << Shift;
        Masks.At |= Text.Equal('@') << Shift;
        Masks.LineFeed |= Text.Equal('\n') << Shift;
    }
    return Masks;
}

// The line that starts at Start, when it is a key line of that form whose key and
// TypeIdent end within its first 32 bytes and that has no apostrophe (no trailing comment);
// false for any other line. Quote: the file's first apostrophe from Start on.
bool ReadKeyLine(std::string_view All, std::size_t Start, std::size_t Quote, TKeyLine& Line) {
    if (All.size() - Start < 32)
        return false;
    const char* const Bytes = All.data() + Start;
    const TByteMasks Masks = MasksOf32(Bytes);
    // An identifier, its first byte no digit (nor a blank, ";" or "["), then "=".
    if (Masks.Other == 0 || (Masks.Other & 1) != 0 || (Bytes[0] >= '0' && Bytes[0] <= '9'))
        return false;
    const int Equals = std::countr_zero(Masks.Other);
    if ((Masks.Equals >> Equals & 1) == 0)
        return false;
    // The first "@" after it, with no line feed before.
    const std::uint32_t After = ~0u << Equals;
    const std::uint32_t At = Masks.At & After;
    if (At == 0)
        return false;
    const int TypeEnd = std::countr_zero(At);
    const std::uint32_t LineFeed = Masks.LineFeed & After;
    if (LineFeed != 0 && std::countr_zero(LineFeed) < TypeEnd)
        return false;
    std::size_t End = 0;
    if (LineFeed != 0) {
        End = Start + static_cast<std::size_t>(std::countr_zero(LineFeed));
    } else if (const std::uint32_t Next =
                   All.size() - Start >= 48 ? platform::TBytes16(Bytes + 32).Equal('\n') : 0;
               Next != 0) {
        End = Start + 32 + static_cast<std::size_t>(std::countr_zero(Next));
    } else {
        End = All.find('\n', Start + 32);
        if (End == std::string_view::npos)
            End = All.size();
    }
    if (Quote < End)
        return false;
    std::size_t Last = End;
    while (static_cast<unsigned char>(All[Last - 1]) <= 32)
        --Last; // stops at the "@" at the latest
    const auto Position = [](int I) { return static_cast<std::size_t>(I); };
    Line.Key = {Bytes, Position(Equals)};
    Line.TypeIdent = {Bytes + Equals + 1, Position(TypeEnd - Equals - 1)};
    Line.Value = {Bytes + TypeEnd + 1, Last - Start - Position(TypeEnd) - 1};
    Line.End = End;
    return true;
}

// The position of the first "@" after the "=", npos when there is none: right after a
// TypeIdent, or anywhere in a String value without one.
std::size_t TypeEnd(std::string_view Rest) {
    return Rest.find('@');
}

// Converted with an earlier report that the caller had not taken: kept when the
// conversion succeeds. Apart, so that the common case keeps a small frame.
template <typename Convert>
[[gnu::noinline]] auto ConvertedAfterReport(Convert&& Conversion, bool& Failed) {
    TZQErrorRec Earlier = LastError;
    LastError.Ident.clear();
    auto Value = Conversion();
    Failed = HasLastError();
    if (!Failed)
        LastError = std::move(Earlier);
    return Value;
}

// Runs a reporting conversion and tells whether it failed, keeping an earlier report
// that the caller had not taken when it succeeds.
template <typename Convert> auto Converted(Convert&& Conversion, bool& Failed) {
    if (HasLastError())
        return ConvertedAfterReport(Conversion, Failed);
    auto Value = Conversion();
    Failed = HasLastError();
    return Value;
}

double NarrowToDouble(Extended Value) {
    // Out of range like a Single: the nearest finite value, as StrToSingle gives it.
    if (Value > DBL_MAX)
        return DBL_MAX;
    if (Value < -DBL_MAX)
        return -DBL_MAX;
    return static_cast<double>(Value);
}

// The value slot of a key line's value text, as the adder of its type stores it, its cell
// carved from Cells; the code of a bad value otherwise. Nothing and Object lines give no
// slot: Skip tells that they are skipped.
LineError ValueData(TZQDataType Type, std::string_view Value, TZQCellBatch& Cells, TZQData& Data,
                    bool& Skip) {
    bool Failed = false;
    switch (Type) {
    case dtString:
        Data = TZQStringMap::StringData(Value, Cells);
        return leNone;
    case dtInteger: {
        const auto V = Converted([&] { return StrToInt(Value); }, Failed);
        if (Failed)
            return leInvalidInteger;
        Data = TZQStringMap::IntegerData(V);
        return leNone;
    }
    case dtInt64: {
        const auto V = Converted([&] { return StrToInt64(Value); }, Failed);
        if (Failed)
            return leInvalidInteger;
        Data = TZQStringMap::Int64Data(V, Cells);
        return leNone;
    }
    case dtExtended: {
        const auto V = Converted([&] { return StrToExtendedBytes(Value); }, Failed);
        if (Failed)
            return leInvalidFloat;
        Data = TZQStringMap::ExtendedData(V, Cells);
        return leNone;
    }
    case dtDouble: {
        const auto V = Converted([&] { return StrToExtended(Value); }, Failed);
        if (Failed)
            return leInvalidFloat;
        Data = TZQStringMap::DoubleData(NarrowToDouble(V), Cells);
        return leNone;
    }
    case dtSingle: {
        const auto V = Converted([&] { return StrToSingle(Value); }, Failed);
        if (Failed)
            return leInvalidFloat;
        Data = TZQStringMap::SingleData(V);
        return leNone;
    }
    case dtCurrency: {
        const auto V = Converted([&] { return StrToCurrency(Value); }, Failed);
        if (Failed)
            return leInvalidFixed;
        Data = TZQStringMap::CurrencyData(V, Cells);
        return leNone;
    }
    case dtBoolean:
        Data = TZQStringMap::BooleanData(Value == "True");
        return leNone;
    default: // Nothing and Object have no text form to read back: skipped
        Skip = true;
        return leNone;
    }
}

// Stores the values of key lines. A key that comes after the last one its section holds,
// as in every file the program wrote, is added at once, at the end; any other waits and is
// stored with the others of its section when the load ends, all at once, since an add into
// the middle moves every entry behind it, which keys in no order make quadratic. A key
// given twice keeps its later value either way: no key added at once can equal one that
// waits before it, since it comes after every key its section held.
class TKeyStore {
public:
    void Add(TZQStringMap& Section, std::string_view Key, TZQDataType Type, TZQData&& Data) {
        if (Section.lcAddLast(Key, std::move(Data), Type))
            return;
        if (&Section != FCurrent) {
            FCurrent = &Section;
            const auto [At, New] = FIndex.try_emplace(&Section, FSections.size());
            if (New)
                FSections.emplace_back(&Section, std::vector<TZQStringMapEntry>{});
            FWaiting = &FSections[At->second].second;
        }
        FWaiting->push_back({Key, Type, std::move(Data)});
    }

    // The waiting keys into their sections.
    void Store() {
        for (auto& [Section, Entries] : FSections)
            Section->lcAddAll(Entries);
        FSections.clear();
        FIndex.clear();
        FCurrent = nullptr;
    }

private:
    std::vector<std::pair<TZQStringMap*, std::vector<TZQStringMapEntry>>> FSections;
    std::unordered_map<const TZQStringMap*, std::size_t> FIndex;
    const TZQStringMap* FCurrent = nullptr;             // the section FWaiting is of
    std::vector<TZQStringMapEntry>* FWaiting = nullptr; // its keys that wait
};

// Editors save the file in UTF-8 too: with the byte-order mark, which is not part of the
// first line, or without it. A text that is well-formed UTF-8 with non-ASCII characters is
// taken for UTF-8, since text in code page 1251 practically never is (and the writer makes
// sure its own never is). Either is read in code page 1251, a character it lacks as "?".
// After a mark, text that is no UTF-8 is code page 1251 under a mark put there by mistake:
// its bytes are kept.
std::string In1251(std::string Bytes) {
    const std::string_view Text = Bytes;
    if (Text.starts_with(Utf8Mark)) {
        platform::TUtf8Conversion Converted =
            platform::ConvertUtf8ToCp1251(Text.substr(Utf8Mark.size()));
        return Converted.Malformed ? Bytes.substr(Utf8Mark.size()) : std::move(Converted.Text);
    }
    if (platform::IsNonAsciiUtf8(Text))
        return platform::Utf8ToCp1251(Text);
    return Bytes;
}

void AppendLine(std::string& Out, std::string_view Line) {
    Out.append(Line).append("\r\n");
}

// Text's lines with their bytes, each ended with CR LF as the writer ends its own: a line
// that ended with a lone LF, or the last one without any line break, gets one too.
std::string WithCrLfEndings(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size() + Text.size() / 16 + 2);
    while (!Text.empty()) {
        const auto End = Text.find('\n');
        std::string_view Line = Text.substr(0, End);
        Text.remove_prefix(End == std::string_view::npos ? Text.size() : End + 1);
        if (End != std::string_view::npos && Line.ends_with('\r'))
            Line.remove_suffix(1);
        AppendLine(Out, Line);
    }
    return Out;
}

} // namespace

TZQIniFile::TZQIniFile(std::string_view FileName) : FVersion("1.01") {
    FFileName =
        FileName.empty() ? ChangeExt(platform::ExecutablePath(), ".ZQIni") : std::string(FileName);
    platform::RemoveLeftoverCopies(FFileName);
    // Whatever its mode: a file we may not write is still ours to read (its save is refused).
    if (platform::CanOpenForReading(FFileName))
        Load();
}

TZQIniFile::~TZQIniFile() noexcept(false) {
    if (std::uncaught_exceptions() == 0) {
        Save();
        return;
    }
    // Throwing now would end the program, whatever the error; the one already on its way
    // is the one to see.
    try {
        Save();
    } catch (...) {
    }
}

TZQStringMap* TZQIniFile::GetSection(std::string_view Name) {
    std::lock_guard<std::recursive_mutex> Lock(FLock);
    std::int32_t Index = 0;
    if (!FSections.Find(Name, Index))
        Index = FSections.AddObject(Name, new TZQStringMap);
    return static_cast<TZQStringMap*>(FSections.GetObject(Index));
}

void TZQIniFile::Load() {
    std::lock_guard<std::recursive_mutex> Lock(FLock);
    const std::string Bytes = In1251(platform::ReadWholeFile(FFileName));
    const std::string_view All = Bytes;
    std::string Section;             // the current section's name
    TZQStringMap* Current = nullptr; // its map, once a key line has asked for it
    std::int32_t LineNo = 0;
    std::size_t Start = 0;
    // The file's next apostrophe: a line that ends before it has no trailing comment.
    std::size_t NextQuote = All.find('\'');
    // The values' cells, carved from a few blocks rather than one heap block each.
    TZQCellBatch Cells;
    TKeyStore Read;
    while (Start < All.size()) {
        const std::size_t LineStart = Start;
        ++LineNo;
        if (NextQuote < LineStart)
            NextQuote = All.find('\'', LineStart);

        LineError Error = leNone;
        TKeyLine Key;
        bool IsKeyLine = ReadKeyLine(All, LineStart, NextQuote, Key);
        if (IsKeyLine) {
            Start = Key.End + 1;
        } else {
            auto End = All.find('\n', Start);
            if (End == std::string_view::npos)
                End = All.size();
            std::string_view Line = All.substr(Start, End - Start);
            Start = End + 1;

            bool Identifier = false;
            Line = Trim(Line);
            if (Line.empty() || Line.front() == ';')
                continue;
            if (NextQuote < End) {
                Line = WithoutTrailingComment(Line);
                if (Line.empty())
                    continue;
            }
            if (Line.size() >= 2 && Line.front() == '[' && Line.back() == ']') {
                const std::string_view Name = Line.substr(1, Line.size() - 2);
                // "[]" is the section of the keys before any header, as Save writes it.
                if (Name.empty() || IsIdentifier(Name)) {
                    Section.assign(Name);
                    Current = nullptr;
                    continue;
                }
                Error = leInvalidSectionName;
            } else if (const auto Equals = KeyEnd(Line, Identifier);
                       Equals == std::string_view::npos) {
                Error = leValueNeeded;
            } else if (!Identifier) {
                Error = leInvalidIdentifier;
            } else {
                Key.Key = Line.substr(0, Equals);
                Key.Value = Line.substr(Equals + 1);
                Key.TypeIdent = "String";
                if (const auto At = TypeEnd(Key.Value); At != std::string_view::npos) {
                    Key.TypeIdent = Key.Value.substr(0, At);
                    Key.Value = Key.Value.substr(At + 1);
                }
                IsKeyLine = true;
            }
        }
        if (IsKeyLine) {
            if (!Current)
                Current = GetSection(Section);
            const std::int32_t Type = TZQStringMap::IdentToType(Key.TypeIdent);
            TZQData Data;
            bool Skip = false;
            Error = Type < 0 ? leInvalidType : ValueData(Type, Key.Value, Cells, Data, Skip);
            if (Error == leNone && !Skip)
                Read.Add(*Current, Key.Key, Type, std::move(Data));
        }
        if (Error != leNone) {
            Read.Store();
            FLoadError = {"lcLoad", std::string(ClassName()), "InvalidParam", Error, LineNo};
            ReportError(FLoadError.Context, FLoadError.Group, FLoadError.Ident, Error, LineNo,
                        nullptr);
            FUnreadLines = WithCrLfEndings(All.substr(LineStart));
            FUnreadSection = Section;
            return;
        }
    }
    Read.Store();
}

void TZQIniFile::Save() {
    std::lock_guard<std::recursive_mutex> Lock(FLock);
    std::string Out;
    for (std::int32_t S = 0; S < FSections.Count(); ++S) {
        const std::string Name = FSections.GetKey(S);
        Out.append("\r\n[").append(Name).append("]\r\n");
        auto* Map = dynamic_cast<TZQStringMap*>(FSections.GetObject(S));
        if (!Map)
            continue;
        for (std::int32_t K = 0; K < Map->Count(); ++K) {
            if (!Map->CanRepresentAsString(K)) {
                ReportError("lcSave", Map->ClassName(), "ValueCanNotRepresentAsString", K, 0, Map);
                continue;
            }
            Out.append(Map->lcItem(K)->Key).append("=").append(Map->GetTypeIdent(K));
            Out.append("@").append(Map->GetValueAsString(K)).append("\r\n");
        }
    }
    if (!FUnreadLines.empty()) {
        Out.append("\r\n");
        AppendLine(Out, UnreadComment);
        Out.append("[").append(FUnreadSection).append("]\r\n");
        Out.append(FUnreadLines);
    }
    // The header is ASCII: whether the whole file would read as UTF-8 is the rest's answer.
    const bool LooksUtf8 = platform::IsNonAsciiUtf8(Out);
    std::string Head;
    for (std::size_t I = 0; I < std::size(Header); ++I) {
        if (I == 1)
            AppendLine(Head, "; Version " + FVersion);
        else
            AppendLine(Head, I == 3 && LooksUtf8 ? Header4In1251() : Header[I]);
    }
    Out.insert(0, Head);
    platform::ReplaceWholeFile(FFileName, Out);
}

void TZQIniFile::RegisterIniFileErrors() {
    constexpr std::string_view Group = ClassName();
    RegisterError(Group, "InvalidParam", "(error) Invalid param (%p2)");
    RegisterErrorParam(Group, "InvalidParam", 1, leValueNeeded, "Value needed");
    RegisterErrorParam(Group, "InvalidParam", 1, leInvalidType, "Invalid type");
    RegisterErrorParam(Group, "InvalidParam", 1, leInvalidIdentifier, "Invalid identifier");
    RegisterErrorParam(Group, "InvalidParam", 1, leInvalidInteger, "Invalid integer");
    RegisterErrorParam(Group, "InvalidParam", 1, leInvalidFloat, "Invalid float");
    RegisterErrorParam(Group, "InvalidParam", 1, leInvalidFixed, "Invalid fixed");
    RegisterErrorParam(Group, "InvalidParam", 1, leInvalidSectionName, "Invalid section name");
    RegisterError(Group, "ValueCanNotRepresentAsString", "Value can't represent as string");
}

} // namespace zq

#include "platform/os/CodePage1251.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Unicode of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> HighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

constexpr char32_t ToUnicode(unsigned char Byte) {
    if (Byte < 0x80)
        return Byte;
    if (Byte < 0xC0)
        return HighHalf[Byte - 0x80];
    return static_cast<char32_t>(0x0410 + (Byte - 0xC0));
}

constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> Table{};
    for (std::size_t B = 0; B < Table.size(); ++B)
        Table[B] = static_cast<unsigned char>(B);
    for (std::size_t B = 'a'; B <= 'z'; ++B)
        Table[B] = static_cast<unsigned char>(B - 32);
    for (std::size_t B = 0xE0; B <= 0xFF; ++B)
        Table[B] = static_cast<unsigned char>(B - 32);
    // The other lower-case letters of the code page and their capitals.
    constexpr unsigned char Pairs[][2] = {
        {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
        {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5},
        {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD},
    };
    for (const auto& P : Pairs)
        Table[P[0]] = P[1];
    return Table;
}

constexpr std::array<unsigned char, 256> UpperTable = MakeUpperTable();

// UTF-8 form of every byte, precomputed: length, then up to 3 bytes.
struct TUtf8Form {
    unsigned char Length;
    char Bytes[3];
};

constexpr std::array<TUtf8Form, 256> MakeUtf8Table() {
    std::array<TUtf8Form, 256> Table{};
    for (std::size_t B = 0; B < Table.size(); ++B) {
        const char32_t C = ToUnicode(static_cast<unsigned char>(B));
        TUtf8Form& F = Table[B];
        if (C < 0x80) {
            F.Length = 1;
            F.Bytes[0] = static_cast<char>(C);
        } else if (C < 0x800) {
            F.Length = 2;
            F.Bytes[0] = static_cast<char>(0xC0 | (C >> 6));
            F.Bytes[1] = static_cast<char>(0x80 | (C & 0x3F));
        } else {
            F.Length = 3;
            F.Bytes[0] = static_cast<char>(0xE0 | (C >> 12));
            F.Bytes[1] = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            F.Bytes[2] = static_cast<char>(0x80 | (C & 0x3F));
        }
    }
    return Table;
}

constexpr std::array<TUtf8Form, 256> Utf8Table = MakeUtf8Table();

constexpr std::array<char16_t, 256> MakeUtf16Table() {
    std::array<char16_t, 256> Table{};
    for (std::size_t B = 0; B < Table.size(); ++B)
        Table[B] = static_cast<char16_t>(ToUnicode(static_cast<unsigned char>(B)));
    return Table;
}

constexpr std::array<char16_t, 256> Utf16Table = MakeUtf16Table();

// The byte of C, or false when code page 1251 has no form for it.
bool FromUnicode(char32_t C, char& Byte) {
    if (C < 0x80) {
        Byte = static_cast<char>(C);
        return true;
    }
    if (C >= 0x0410 && C <= 0x044F) {
        Byte = static_cast<char>(0xC0 + (C - 0x0410));
        return true;
    }
    for (unsigned I = 0; I < HighHalf.size(); ++I)
        if (HighHalf[I] == C) {
            Byte = static_cast<char>(0x80 + I);
            return true;
        }
    return false;
}

// The character of the UTF-8 sequence at Text[I], I moved past it; false for a malformed
// one (a stray continuation byte or a lead byte that is never valid: one byte; an overlong
// form, a surrogate, a truncated sequence or one beyond U+10FFFF: the bytes it took).
bool DecodeUtf8(std::string_view Text, size_t& I, char32_t& C) {
    const auto At = [&](size_t J) { return static_cast<unsigned char>(Text[J]); };
    const unsigned char Lead = At(I);
    if (Lead < 0x80) {
        C = Lead;
        ++I;
        return true;
    }
    size_t Length;
    char32_t Min;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2, C = Lead & 0x1F, Min = 0x80;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3, C = Lead & 0x0F, Min = 0x800;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4, C = Lead & 0x07, Min = 0x10000;
    } else {
        ++I;
        return false;
    }
    size_t Taken = 1;
    while (Taken < Length && I + Taken < Text.size() && (At(I + Taken) & 0xC0) == 0x80) {
        C = (C << 6) | (At(I + Taken) & 0x3F);
        ++Taken;
    }
    I += Taken;
    return Taken == Length && C >= Min && C <= 0x10FFFF && !(C >= 0xD800 && C <= 0xDFFF);
}

// The position of the first byte from 0x80 up at or after From (Text's size when none),
// found 32 bytes a step where it can.
size_t SkipAscii(std::string_view Text, size_t From) {
    constexpr std::uint64_t High = 0x8080808080808080u;
    size_t I = From;
    for (; I + 32 <= Text.size(); I += 32) {
        std::uint64_t Words[4];
        std::memcpy(Words, Text.data() + I, sizeof Words);
        if (((Words[0] | Words[1] | Words[2] | Words[3]) & High) != 0)
            break;
    }
    while (I < Text.size() && static_cast<unsigned char>(Text[I]) < 0x80)
        ++I;
    return I;
}

} // namespace

unsigned char UpperCase1251(unsigned char Byte) {
    return UpperTable[Byte];
}

void AppendCp1251AsUtf8(std::string_view Text, std::string& Output) {
    for (const char Ch : Text) {
        const TUtf8Form& F = Utf8Table[static_cast<unsigned char>(Ch)];
        Output.append(F.Bytes, F.Length);
    }
}

void Cp1251ToUtf16(std::string_view Text, char16_t* Output) {
    for (const char Ch : Text)
        *Output++ = Utf16Table[static_cast<unsigned char>(Ch)];
}

std::string Cp1251ToUtf8(std::string_view Text) {
    std::string Result;
    Result.reserve(Text.size() * 2);
    AppendCp1251AsUtf8(Text, Result);
    return Result;
}

std::string Utf8ToCp1251(std::string_view Text) {
    return ConvertUtf8ToCp1251(Text).Text;
}

TUtf8Conversion ConvertUtf8ToCp1251(std::string_view Text) {
    TUtf8Conversion Conversion;
    std::string& Result = Conversion.Text;
    Result.reserve(Text.size());
    size_t I = 0;
    char32_t C = 0;
    while (I < Text.size()) {
        char Byte = '?';
        if (!DecodeUtf8(Text, I, C))
            Conversion.Malformed = true;
        else if (!FromUnicode(C, Byte))
            Conversion.Unmapped = true;
        Result += Byte;
    }
    return Conversion;
}

std::u16string Cp1251ToUtf16(std::string_view Text) {
    std::u16string Result(Text.size(), u'\0');
    Cp1251ToUtf16(Text, Result.data());
    return Result;
}

std::string Utf16ToCp1251(std::u16string_view Text) {
    std::string Result;
    Result.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char16_t Unit = Text[I];
        if (Unit >= 0xD800 && Unit <= 0xDFFF) {
            // A character outside the basic plane has no 1251 form: its pair is one "?".
            if (Unit <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
                Text[I + 1] <= 0xDFFF)
                ++I;
            Result += '?';
            continue;
        }
        char Byte = '?';
        FromUnicode(Unit, Byte);
        Result += Byte;
    }
    return Result;
}

bool IsNonAsciiUtf8(std::string_view Text) {
    // Settings files are mostly ASCII: runs of it are passed over a block at a time.
    size_t I = SkipAscii(Text, 0);
    if (I == Text.size())
        return false;
    char32_t C = 0;
    while (I < Text.size()) {
        if (static_cast<unsigned char>(Text[I]) < 0x80)
            I = SkipAscii(Text, I);
        else if (!DecodeUtf8(Text, I, C))
            return false;
    }
    return true;
}

} // namespace platform

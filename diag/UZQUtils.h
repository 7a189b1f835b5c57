// String and number utilities shared by the whole library: text <-> number conversions
// that report instead of throwing, the one text form of numbers, hexadecimal text,
// identifier and file tests, trimming, extension change, replace-all, comparisons and
// the heap cells of the typed value map. None keeps state; none throws.
//
// Conversions from text read the whole view (no terminating zero is needed) and accept:
// optional leading spaces (byte 32 only), an optional "+" or "-", then
//   Integer/Int64: decimal digits only ("$" and "0x" are not read), within the type's range;
//   floats: digits with an optional "." and fraction (at least one digit in all, so ".5"
//   and "5." are read), an optional exponent ("E"/"e", optional sign, digits); "." is the
//   separator whatever the locale; "inf", "nan" and hexadecimal floats are not read.
// Nothing may follow. On failure they call ReportError(Context, "Global",
// "StringConversion", P1, 0, nullptr) and return 0:
//   StrToInt      context 'StrToInt "<text>"'  P1 = 1
//   StrToSingle   context "StrToSingle"        P1 = 2
//   StrToInt64    context "StrToInt64"         P1 = 3
//   StrToExtended context "StrToExtended"      P1 = 4
//   StrToCurrency context "StrToCurrency"      P1 = 5
// Values that parse but do not fit:
//   StrToExtended: beyond the largest Extended it reports as above; below the smallest
//   normal one it rounds once to the nearest subnormal (ties to even), which is zero below
//   half the smallest subnormal; unreported.
//   StrToSingle: beyond the largest Single it gives +-FLT_MAX, unreported; tiny values
//   round to the nearest Single (subnormal or zero).
//   StrToCurrency: computed exactly on the decimal digits, so ties are true ties; beyond
//   the 64-bit range it gives the nearest end of the range, unreported.
// Floats are written as exactly 23 characters: sign position (" " or "-"), one digit,
// ".", 14 digits, "E", exponent sign, 4 exponent digits; rounded to 15 significant digits,
// exact ties to even. Zero, negative zero included, is ' 0.00000000000000E+0000'.
// NaN and infinities are written right-aligned as "Nan", "+Inf", "-Inf" (not read back).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace zq {

// Extended is the x87 80-bit float. On x86-64 that is long double itself, whose first 10
// bytes are the value. On wasm32 long double is IEEE binary128, which holds every x87
// value exactly (the same exponent range, 49 more bits of significand): there the
// library keeps its Extended values on the x87 grid, rounding once wherever a value comes
// in (read from text, written to a cell or to text), so that values, stored bytes and
// texts are those of x86-64.
using Extended = long double;
inline constexpr std::size_t ExtendedSize = 10;
// The x87 format's own limits: its largest finite, smallest normal and smallest subnormal
// value.
inline constexpr Extended ExtendedMax = 0x1.fffffffffffffffep16383L;
inline constexpr Extended ExtendedMinNormal = 0x1p-16382L;
inline constexpr Extended ExtendedDenormMin = 0x1p-16445L;

// The stored form of an Extended, the x87's own: the 64-bit significand with its explicit
// integer bit, then the sign bit and the 15-bit exponent, little-endian.
using ExtendedBytes = std::array<std::byte, ExtendedSize>;
// The stored form of RoundToExtended(Value).
ExtendedBytes ExtendedToBytes(Extended Value);
// The value of 10 stored bytes. On x86-64 the bytes are the value as they stand. Where
// long double is wider, the value is exact, and the encodings that the x87 refuses as
// operands (an unnormal, a pseudo-infinity, a pseudo-NaN) read as a quiet NaN of their
// sign, a pseudo-denormal as the value the x87 gives it.
Extended ExtendedFromBytes(const void* Bytes);
// Value rounded once to the x87 format: Value itself on x86-64. Where long double is
// wider: to the nearest x87 value, ties to even, infinity beyond the largest; NaN and the
// infinities stay. Side tells a Value that was itself rounded from an exact value which
// way that lay (the sign of exact minus Value; 0: Value is exact), which decides a Value
// that lies halfway between two x87 values.
Extended RoundToExtended(Extended Value, int Side = 0);
// Whether Value lies exactly halfway between two neighbouring x87 values (never on
// x86-64).
bool IsHalfwayBetweenExtendeds(Extended Value);

// Four fixed decimals: the value times 10000 as a signed 64-bit integer.
struct Currency {
    std::int64_t Scaled = 0;
    friend bool operator==(const Currency&, const Currency&) = default;
};

std::int32_t StrToInt(std::string_view Text);
std::int64_t StrToInt64(std::string_view Text);
float StrToSingle(std::string_view Text);
Extended StrToExtended(std::string_view Text);
// StrToExtended's value in its stored form, as a cell holds it. The 80-bit value goes
// through memory once: on x86-64 each long double handed from one function to another
// is stored and loaded again, which costs more than the reading itself.
ExtendedBytes StrToExtendedBytes(std::string_view Text);
Currency StrToCurrency(std::string_view Text); // nearest scaled value, ties to even

std::string IntToStr(std::int32_t Value);
std::string Int64ToStr(std::int64_t Value);
std::string ExtendedToStr(Extended Value); // also used for Double values
std::string CurrencyToStr(Currency Value); // from the integer's digits: exact for every value
std::string SingleToStr(float Value);      // widened first: a Single's inexactness shows

// Two upper-case hex digits per byte, high nibble first.
std::string BytesToString(const void* Buffer, std::size_t Count);
// Reports ("StringToBytes", "Global", "InvalidBinary", 1, 0) for an odd length and
// (..., 2, 0) when half the length is not Count (so always for a negative Count); the
// buffer is then untouched.
// Lower-case "a".."f" are read like upper-case; any other character decodes as 0.
void StringToBytes(std::string_view Text, void* Buffer, std::int64_t Count);

// First byte an ASCII letter or "_", the rest ASCII letters, digits or "_"; not empty.
bool IsIdentifier(std::string_view Text);
// The file opens for reading and writing without being created. Reports nothing.
bool FileExists(const std::string& FileName);
// Without leading and trailing bytes of code 32 or less.
std::string TrimBlanks(std::string_view Text);
// Replaces the extension (which carries its own dot) of the last path element; both
// "\" and "/" separate path elements, ":" does not. Without a dot in the last element
// the extension is appended; a name whose only dot is its first byte becomes the bare
// extension.
std::string ChangeExt(std::string_view FileName, std::string_view NewExt);
// Every non-overlapping occurrence, leftmost first; the inserted text is not rescanned.
// The result is allocated once. An empty OldText gives Source unchanged.
std::string ReplaceAll(std::string_view Source, std::string_view OldText, std::string_view NewText);

bool BytesEqual(const void* A, const void* B, std::size_t Count);
// Unsigned byte difference at the first mismatch, else the length difference.
int CompareStrExact(std::string_view A, std::string_view B);
// As CompareStrExact with "a".."z" folded to "A".."Z" on mismatching bytes only.
int CompareStrNoCase(std::string_view A, std::string_view B);
// Low 16 bits of High in the upper half, low 16 bits of Low in the lower half.
std::int32_t PackWords(std::int32_t High, std::int32_t Low);
// Bytes before the first zero byte; 0 for nullptr.
std::int32_t StrBufferLength(const char* Buffer);

// Heap cells of the typed value map: one block of bytes per value, owned by the caller and
// released when the cell is destroyed. The New... functions give each cell a heap block of
// its own; a TZQCellBatch carves many out of shared blocks.
struct TZQCellBlock;
// How a cell's bytes go back: its own heap block (no Block), or one cell fewer in a shared
// block, which goes once none of its cells is left. Thread-safe: cells of one block may be
// released on different threads.
struct CellRelease {
    TZQCellBlock* Block = nullptr;
    CellRelease() = default;
    CellRelease(std::default_delete<std::byte[]>) noexcept {} // a block made with new[]
    explicit CellRelease(TZQCellBlock* Shared) noexcept : Block(Shared) {}
    void operator()(std::byte* Bytes) const noexcept;
};
struct HeapCell {
    std::unique_ptr<std::byte[], CellRelease> Data;
    std::size_t Size = 0;
};
HeapCell NewStrBuffer(std::string_view Text); // the bytes and a terminating zero
HeapCell NewInt64Cell(std::int64_t Value);
HeapCell NewDoubleCell(double Value);
HeapCell NewCurrencyCell(Currency Value);
HeapCell NewExtendedCell(Extended Value); // 10 bytes

// Cells made many at a time, as a load makes them: the same bytes as the New... functions
// give, each cell carved after the one before out of a shared block instead of taking a
// heap block of its own. A cell lives on its own like any other, also after the batch; a
// block goes back to the heap once the batch has left it and its last cell is released.
// One thread makes a batch's cells.
class TZQCellBatch {
public:
    TZQCellBatch() = default;
    ~TZQCellBatch();
    TZQCellBatch(const TZQCellBatch&) = delete;
    TZQCellBatch& operator=(const TZQCellBatch&) = delete;

    // Inline, as a load makes one per value.
    HeapCell NewStrBuffer(std::string_view Text) {
        return Carve(Text.data(), Text.size(), Text.size() + 1);
    }
    HeapCell NewInt64Cell(std::int64_t Value) { return Carve(&Value, 8, 8); }
    HeapCell NewDoubleCell(double Value) { return Carve(&Value, 8, 8); }
    HeapCell NewCurrencyCell(Currency Value) { return Carve(&Value.Scaled, 8, 8); }
    // An Extended given in its stored form (StrToExtendedBytes).
    HeapCell NewExtendedCell(const ExtendedBytes& Bytes) {
        return Carve(Bytes.data(), ExtendedSize, ExtendedSize);
    }

private:
    HeapCell Carve(const void* Bytes, std::size_t Used, std::size_t Size) {
        std::byte* Cell = Size <= FLeft ? Take(Size) : NewBlock(Size);
        if (!Cell)
            return OwnCell(Bytes, Used, Size);
        if (Used > 0)
            std::memcpy(Cell, Bytes, Used);
        for (std::size_t I = Used; I < Size; ++I) // the terminating zero of a string, at most
            Cell[I] = std::byte{0};
        return HeapCell{std::unique_ptr<std::byte[], CellRelease>(Cell, CellRelease(FBlock)), Size};
    }
    // Size bytes of the current block, which has them.
    std::byte* Take(std::size_t Size) {
        std::byte* Bytes = FNext;
        FNext += Size;
        FLeft -= Size;
        ++FCarved;
        return Bytes;
    }
    // Size bytes of a new block, once this one is left; nullptr for a cell too long to
    // share a block.
    std::byte* NewBlock(std::size_t Size);
    // A cell of its own, as the New... functions make it.
    static HeapCell OwnCell(const void* Bytes, std::size_t Used, std::size_t Size);
    void Leave();

    TZQCellBlock* FBlock = nullptr;
    std::byte* FNext = nullptr;
    std::size_t FLeft = 0;      // bytes of the block not carved yet
    std::size_t FBlockSize = 0; // of the last block
    std::ptrdiff_t FCarved = 0; // cells carved from it
};

} // namespace zq

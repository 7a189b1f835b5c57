// The utilities but the number conversions (those are in UZQUtilsNumbers.cpp): hexadecimal
// text, identifier and file tests, texts, comparisons and the heap cells.
#include "diag/UZQUtils.h"

#include "diag/UZQGlobals.h"
#include "platform/os/Cpp20.h"
#include "platform/os/Files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

namespace zq {
namespace {

constexpr std::string_view GlobalGroup = "Global";

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

} // namespace

std::string BytesToString(const void* Buffer, std::size_t Count) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string Out(2 * Count, '0');
    const auto* Bytes = static_cast<const unsigned char*>(Buffer);
    for (std::size_t I = 0; I < Count; ++I) {
        Out[2 * I] = Hex[Bytes[I] >> 4];
        Out[2 * I + 1] = Hex[Bytes[I] & 0x0F];
    }
    return Out;
}

void StringToBytes(std::string_view Text, void* Buffer, std::int64_t Count) {
    if (Text.size() % 2 != 0) {
        ReportError("StringToBytes", GlobalGroup, "InvalidBinary", 1, 0, nullptr);
        return;
    }
    if (Count < 0 || Text.size() / 2 != static_cast<std::uint64_t>(Count)) {
        ReportError("StringToBytes", GlobalGroup, "InvalidBinary", 2, 0, nullptr);
        return;
    }
    // Lower-case digits are read as upper-case ones; any other character counts as 0.
    const auto Nibble = [](char C) -> unsigned {
        if (C >= '0' && C <= '9')
            return static_cast<unsigned>(C - '0');
        if (C >= 'A' && C <= 'F')
            return static_cast<unsigned>(C - 'A' + 10);
        if (C >= 'a' && C <= 'f')
            return static_cast<unsigned>(C - 'a' + 10);
        return 0;
    };
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    for (std::size_t I = 0; I < Text.size() / 2; ++I)
        Bytes[I] = static_cast<unsigned char>(Nibble(Text[2 * I]) * 16 + Nibble(Text[2 * I + 1]));
}

bool IsIdentifier(std::string_view Text) {
    // A table of the bytes that may follow the first: every key line asks.
    static constexpr auto Inner = [] {
        std::array<bool, 256> Table{};
        for (int C = 0; C < 256; ++C)
            Table[static_cast<std::size_t>(C)] = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') ||
                                                 (C >= '0' && C <= '9') || C == '_';
        return Table;
    }();
    if (Text.empty() || IsDigit(Text.front()))
        return false;
    return std::all_of(Text.begin(), Text.end(),
                       [](char C) { return Inner[static_cast<unsigned char>(C)]; });
}

bool FileExists(const std::string& FileName) {
    return platform::CanOpenForReadWrite(FileName);
}

std::string TrimBlanks(std::string_view Text) {
    const auto IsBlank = [](char C) { return static_cast<unsigned char>(C) <= 32; };
    const auto First = std::find_if_not(Text.begin(), Text.end(), IsBlank);
    const auto Last = std::find_if_not(Text.rbegin(), Text.rend(), IsBlank).base();
    return First < Last ? std::string(First, Last) : std::string{};
}

std::string ChangeExt(std::string_view FileName, std::string_view NewExt) {
    const auto Stop = FileName.find_last_of("./\\");
    std::string Out(FileName);
    if (Stop != std::string_view::npos && FileName[Stop] == '.')
        Out.resize(Stop);
    return Out.append(NewExt);
}

std::string ReplaceAll(std::string_view Source, std::string_view OldText,
                       std::string_view NewText) {
    if (Source.empty() || OldText.empty())
        return std::string(Source);
    std::size_t Count = 0;
    for (auto P = Source.find(OldText); P != std::string_view::npos;
         P = Source.find(OldText, P + OldText.size()))
        ++Count;
    if (Count == 0)
        return std::string(Source);
    std::string Out;
    Out.reserve(Source.size() - Count * OldText.size() + Count * NewText.size());
    std::size_t From = 0;
    for (auto P = Source.find(OldText); P != std::string_view::npos;
         P = Source.find(OldText, From)) {
        Out.append(Source.substr(From, P - From)).append(NewText);
        From = P + OldText.size();
    }
    return Out.append(Source.substr(From));
}

bool BytesEqual(const void* A, const void* B, std::size_t Count) {
    return Count == 0 || std::memcmp(A, B, Count) == 0;
}

namespace {

template <typename Fold> int CompareBytes(std::string_view A, std::string_view B, Fold F) {
    const std::size_t Common = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < Common; ++I) {
        const int X = static_cast<unsigned char>(A[I]);
        const int Y = static_cast<unsigned char>(B[I]);
        if (X != Y && F(X) != F(Y))
            return F(X) - F(Y);
    }
    const auto Diff = static_cast<std::ptrdiff_t>(A.size()) - static_cast<std::ptrdiff_t>(B.size());
    return static_cast<int>(std::clamp<std::ptrdiff_t>(Diff, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
}

} // namespace

int CompareStrExact(std::string_view A, std::string_view B) {
    // Eight bytes at a time, the last eight of the common part overlapping those before:
    // every sorted add of a map asks, mostly of short keys.
    const std::size_t Common = std::min(A.size(), B.size());
    const auto Difference = [&](std::size_t I) {
        return static_cast<unsigned char>(A[I]) - static_cast<unsigned char>(B[I]);
    };
    if (Common >= 8) {
        for (std::size_t I = 0;; I += 8) {
            I = std::min(I, Common - 8);
            std::uint64_t WA = 0, WB = 0;
            std::memcpy(&WA, A.data() + I, 8);
            std::memcpy(&WB, B.data() + I, 8);
            if (WA != WB) {
                // The first differing byte in memory order.
                const std::uint64_t Diff = WA ^ WB;
                const int Bit = std::endian::native == std::endian::little ? std::countr_zero(Diff)
                                                                           : std::countl_zero(Diff);
                return Difference(I + static_cast<std::size_t>(Bit / 8));
            }
            if (I + 8 == Common)
                break;
        }
    } else {
        for (std::size_t I = 0; I < Common; ++I)
            if (A[I] != B[I])
                return Difference(I);
    }
    return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

int CompareStrNoCase(std::string_view A, std::string_view B) {
    return CompareBytes(A, B, [](int C) { return C >= 'a' && C <= 'z' ? C - 'a' + 'A' : C; });
}

std::int32_t PackWords(std::int32_t High, std::int32_t Low) {
    const std::uint32_t Packed = (static_cast<std::uint32_t>(High) & 0xFFFFu) << 16 |
                                 (static_cast<std::uint32_t>(Low) & 0xFFFFu);
    return static_cast<std::int32_t>(Packed);
}

std::int32_t StrBufferLength(const char* Buffer) {
    return Buffer ? static_cast<std::int32_t>(std::strlen(Buffer)) : 0;
}

namespace {

// A zero-filled block of Size bytes that starts with the Used bytes at Bytes.
HeapCell NewCell(const void* Bytes, std::size_t Used, std::size_t Size) {
    HeapCell Cell{platform::MakeUniqueForOverwrite<std::byte[]>(Size), Size};
    if (Used > 0)
        std::memcpy(Cell.Data.get(), Bytes, Used);
    for (std::size_t I = Used; I < Size; ++I) // the terminating zero of a string, at most
        Cell.Data[I] = std::byte{0};
    return Cell;
}

} // namespace

static_assert(sizeof(double) == 8 && sizeof(std::int64_t) == 8);

HeapCell NewStrBuffer(std::string_view Text) {
    return NewCell(Text.data(), Text.size(), Text.size() + 1);
}

HeapCell NewInt64Cell(std::int64_t Value) {
    return NewCell(&Value, 8, 8);
}
HeapCell NewDoubleCell(double Value) {
    return NewCell(&Value, 8, 8);
}
HeapCell NewCurrencyCell(Currency Value) {
    return NewCell(&Value.Scaled, 8, 8);
}
HeapCell NewExtendedCell(Extended Value) {
    const ExtendedBytes Bytes = ExtendedToBytes(Value);
    return NewCell(Bytes.data(), ExtendedSize, ExtendedSize);
}

// ---- cells carved in batches ----

// A shared block: the count, then the cells' bytes. Each release counts down at once; the
// batch counts up by the cells it carved when it leaves the block, so the count reaches 0
// exactly once, after that, when the last cell is gone.
struct TZQCellBlock {
    std::atomic<std::ptrdiff_t> Cells{0};
};

namespace {

void FreeBlock(TZQCellBlock* Block) {
    std::destroy_at(Block);
    ::operator delete(Block);
}

} // namespace

void CellRelease::operator()(std::byte* Bytes) const noexcept {
    if (!Block) {
        delete[] Bytes;
        return;
    }
    if (Block->Cells.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FreeBlock(Block);
}

TZQCellBatch::~TZQCellBatch() {
    Leave();
}

void TZQCellBatch::Leave() {
    if (!FBlock)
        return;
    if (FBlock->Cells.fetch_add(FCarved, std::memory_order_acq_rel) + FCarved == 0)
        FreeBlock(FBlock);
    FBlock = nullptr;
    FNext = nullptr;
    FLeft = 0;
    FCarved = 0;
}

std::byte* TZQCellBatch::NewBlock(std::size_t Size) {
    // Blocks grow from 1 KiB to 64 KiB, so that a small file takes little; a long string
    // takes a heap block of its own rather than leave much of a block unused.
    constexpr std::size_t FirstBlock = 1024;
    constexpr std::size_t LargestBlock = 64 * 1024;
    if (Size > LargestBlock / 16)
        return nullptr;
    Leave();
    FBlockSize = FBlockSize == 0 ? FirstBlock : std::min(2 * FBlockSize, LargestBlock);
    FBlock = ::new (::operator new(sizeof(TZQCellBlock) + FBlockSize)) TZQCellBlock;
    FNext = reinterpret_cast<std::byte*>(FBlock + 1);
    FLeft = FBlockSize;
    return Take(Size);
}

HeapCell TZQCellBatch::OwnCell(const void* Bytes, std::size_t Used, std::size_t Size) {
    return NewCell(Bytes, Used, Size);
}

} // namespace zq

#include "generator/UUniqueWords.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#include "platform/os/ZeroedPages.h"

namespace tarabar {

namespace {

constexpr size_t ShortLetters = 8;
// Sized at once for up to this many words; beyond, the table starts here and doubles.
constexpr uint64_t SizedAtOnce = uint64_t{1} << 27;

uint64_t Mix(uint64_t X) {
    X ^= X >> 30;
    X *= 0xBF58476D1CE4E5B9u;
    X ^= X >> 27;
    X *= 0x94D049BB133111EBu;
    return X ^ (X >> 31);
}

uint64_t ShortKey(std::string_view Word) {
    uint64_t Key = 0;
    std::memcpy(&Key, Word.data(), Word.size());
    return Key;
}

// Slots at most two thirds full: a few probes, most in one cache line.
uint64_t CapacityFor(uint64_t Words) {
    return std::max<uint64_t>(16, Words + Words / 2 + 1);
}

// The first slot of Hash in a table of Capacity (below 2^32) slots.
uint64_t SlotOf(uint64_t Hash, uint64_t Capacity) {
    return ((Hash >> 32) * Capacity) >> 32;
}

} // namespace

void* TUniqueWords::Acquire(uint64_t Bytes) {
    void* Memory = platform::AllocateZeroedPages(static_cast<size_t>(Bytes));
    if (Memory == nullptr)
        throw std::bad_alloc();
    return Memory;
}

void TUniqueWords::Release(void* Memory, size_t Bytes) {
    platform::FreeZeroedPages(Memory, Bytes);
}

namespace {

// Tables from this size on, far beyond the processor's caches, take a thread to fault their
// pages in; a smaller one meets its few pages soon enough.
constexpr size_t FaultInFrom = size_t{16} << 20;
constexpr size_t FaultInPiece = size_t{2} << 20; // a huge page

} // namespace

std::unique_ptr<TUniqueWords::TFaultingIn> TUniqueWords::TFaultingIn::For(void* Memory,
                                                                          size_t Bytes) {
    if (Memory == nullptr || Bytes < FaultInFrom || !platform::ZeroedPagesFaultIn())
        return nullptr;
    return std::make_unique<TFaultingIn>(Memory, Bytes);
}

TUniqueWords::TFaultingIn::TFaultingIn(void* Memory, size_t Bytes) {
    try {
        FThread = std::thread([this, Memory, Bytes] {
            auto* const From = static_cast<char*>(Memory);
            for (size_t At = 0; At < Bytes && !FStop.load(std::memory_order_relaxed);
                 At += FaultInPiece)
                platform::FaultInZeroedPages(From + At, std::min(FaultInPiece, Bytes - At));
        });
    } catch (const std::system_error&) {
        // No thread to spare: the lookups fault the pages in themselves.
    }
}

TUniqueWords::TFaultingIn::~TFaultingIn() {
    FStop.store(true, std::memory_order_relaxed);
    if (FThread.joinable())
        FThread.join();
}

TUniqueWords::TUniqueWords(uint64_t Most, const TWordEngine* Engine)
    : FEngine(Engine), FFirstCapacity(CapacityFor(std::min(Most, SizedAtOnce))) {}

TUniqueWords::~TUniqueWords() = default;

namespace {

// The hash of a word of more than 8 letters, fed in pieces of any size.
class TLongHash {
public:
    explicit TLongHash(uint64_t Length) : FHash(Mix(Length ^ 0x9E3779B97F4A7C15u)) {}

    void Add(std::string_view Piece) {
        for (const char C : Piece) {
            FChunk |= uint64_t{static_cast<unsigned char>(C)} << (8 * FFilled);
            if (++FFilled == 8) {
                FHash = (FHash ^ FChunk) * 0x9E3779B97F4A7C15u;
                FHash ^= FHash >> 29;
                FChunk = 0;
                FFilled = 0;
            }
        }
    }

    uint64_t Value() const {
        const uint64_t H = Mix(FHash ^ FChunk);
        return H != 0 ? H : 1;
    }

private:
    uint64_t FHash;
    uint64_t FChunk = 0;
    unsigned FFilled = 0;
};

} // namespace

uint64_t TUniqueWords::Hash(std::string_view Word) {
    if (Word.size() <= ShortLetters)
        return Mix(ShortKey(Word));
    TLongHash H(Word.size());
    H.Add(Word);
    return H.Value();
}

bool TUniqueWords::AddDrawn(uint32_t SeedBefore, uint32_t Length,
                            const std::function<void()>& Between) {
    const auto Letters = static_cast<int32_t>(Length);
    TLongHash H(Length);
    {
        TWordText Text(*FEngine, {Letters, Letters}, SeedBefore, 1);
        char Piece[1 << 14];
        while (const size_t Size = Text.Read(Piece, sizeof Piece)) {
            H.Add(std::string_view(Piece, Size).substr(0, Size - (Text.BytesLeft() == 0)));
            if (Between && Text.BytesLeft() != 0)
                Between();
        }
    }
    const uint64_t Hash = H.Value();
    if (3 * (FLongSize + 1) > 2 * FLongCapacity)
        GrowLong();
    uint64_t I = SlotOf(Hash, FLongCapacity);
    for (;; I = I + 1 == FLongCapacity ? 0 : I + 1) {
        const TLong& Slot = FLong[I];
        if (Slot.Hash == 0)
            break;
        if (Slot.Hash == Hash && Slot.Length == Length) {
            // Both drawn again, side by side.
            TWordText Mine(*FEngine, {Letters, Letters}, SeedBefore, 1);
            TWordText Theirs(*FEngine, {Letters, Letters}, Slot.A, 1);
            char A[1 << 12], B[1 << 12];
            bool Same = true;
            while (Same) {
                const size_t Size = Mine.Read(A, sizeof A);
                Same = Theirs.Read(B, Size) == Size && std::memcmp(A, B, Size) == 0;
                if (Size == 0)
                    break;
            }
            if (Same)
                return false;
        }
    }
    FLong[I] = {Hash, SeedBefore, Length};
    ++FLongSize;
    return true;
}

void TUniqueWords::Prefetch(uint64_t Hash, size_t Length) const {
#if defined(__GNUC__) || defined(__clang__)
    if (Length <= ShortLetters) {
        if (FShort)
            __builtin_prefetch(&FShort[SlotOf(Hash, FShortCapacity)], 1);
    } else if (FLong) {
        __builtin_prefetch(&FLong[SlotOf(Hash, FLongCapacity)], 1);
    }
#else
    (void)Hash;
    (void)Length;
#endif
}

bool TUniqueWords::Add(std::string_view Word, uint64_t Hash, uint32_t SeedBefore) {
    if (Word.size() <= ShortLetters) {
        if (3 * (FShortSize + 1) > 2 * FShortCapacity)
            GrowShort();
        const uint64_t Key = ShortKey(Word); // never 0: no letter is a zero byte
        for (uint64_t I = SlotOf(Hash, FShortCapacity);; I = I + 1 == FShortCapacity ? 0 : I + 1) {
            if (FShort[I] == Key)
                return false;
            if (FShort[I] == 0) {
                FShort[I] = Key;
                ++FShortSize;
                return true;
            }
        }
    }
    if (3 * (FLongSize + 1) > 2 * FLongCapacity)
        GrowLong();
    uint64_t I = SlotOf(Hash, FLongCapacity);
    for (;; I = I + 1 == FLongCapacity ? 0 : I + 1) {
        const TLong& Slot = FLong[I];
        if (Slot.Hash == 0)
            break;
        if (Slot.Hash == Hash && Slot.Length == Word.size() && SameLong(Slot, Word))
            return false;
    }
    TLong& Slot = FLong[I];
    Slot.Hash = Hash;
    Slot.Length = static_cast<uint32_t>(Word.size());
    if (FEngine != nullptr) {
        Slot.A = SeedBefore;
    } else {
        Slot.A = static_cast<uint32_t>(FStarts.size());
        FStarts.push_back(FLetters.size());
        FLetters.append(Word);
    }
    ++FLongSize;
    return true;
}

bool TUniqueWords::SameLong(const TLong& Slot, std::string_view Word) const {
    if (FEngine == nullptr)
        return std::string_view(FLetters).substr(static_cast<std::size_t>(FStarts[Slot.A]),
                                                 Slot.Length) == Word;
    // Drawn again from its source, in pieces, and compared piece by piece.
    TWordText Text(*FEngine, {static_cast<int32_t>(Slot.Length), static_cast<int32_t>(Slot.Length)},
                   Slot.A, 1);
    char Piece[4096];
    for (size_t At = 0; At < Word.size();) {
        const size_t Size = std::min(sizeof Piece, Word.size() - At);
        Text.Read(Piece, Size);
        if (std::memcmp(Piece, Word.data() + At, Size) != 0)
            return false;
        At += Size;
    }
    return true;
}

void TUniqueWords::GrowShort() {
    const uint64_t Capacity = FShort ? 2 * FShortCapacity : FFirstCapacity;
    TSlots<uint64_t> Old(Capacity);
    Old.Swap(FShort);
    const uint64_t OldCapacity = FShortCapacity;
    FShortCapacity = Capacity;
    for (uint64_t J = 0; Old && J < OldCapacity; ++J)
        if (const uint64_t Key = Old[J]) {
            uint64_t I = SlotOf(Mix(Key), Capacity);
            while (FShort[I] != 0)
                I = I + 1 == Capacity ? 0 : I + 1;
            FShort[I] = Key;
        }
}

void TUniqueWords::GrowLong() {
    const uint64_t Capacity = FLong ? 2 * FLongCapacity : FFirstCapacity;
    TSlots<TLong> Old(Capacity);
    Old.Swap(FLong);
    const uint64_t OldCapacity = FLongCapacity;
    FLongCapacity = Capacity;
    for (uint64_t J = 0; Old && J < OldCapacity; ++J)
        if (Old[J].Hash != 0) {
            uint64_t I = SlotOf(Old[J].Hash, Capacity);
            while (FLong[I].Hash != 0)
                I = I + 1 == Capacity ? 0 : I + 1;
            FLong[I] = Old[J];
        }
}

uint64_t TUniqueWords::OverheadBytes() const {
    return FShortCapacity * sizeof(uint64_t) + FLongCapacity * sizeof(TLong) +
           FStarts.capacity() * sizeof(uint64_t);
}

} // namespace tarabar

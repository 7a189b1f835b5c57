#include "generator/UWordBlocks.h"

#include "generator/WordLanes.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TARABAR_NO_THREADS 1
#endif

namespace tarabar {

namespace {

constexpr size_t BlockBytes = 1 << 18;               // the text of one block, about
[[maybe_unused]] constexpr unsigned MostThreads = 4; // none where there are no threads

} // namespace

uint32_t SkipWords(TLengthRange Lengths, uint32_t Seed, uint64_t Count) {
    if (Lengths.Max <= Lengths.Min)
        return JumpSeed(Seed, 2 * static_cast<uint64_t>(Lengths.Min) * Count);
    const auto Span = static_cast<uint32_t>(Lengths.Max - Lengths.Min) + 1u;
    for (uint64_t W = 0; W < Count; ++W) {
        Seed = Seed * lanes::Multiplier + 1;
        const auto Index = static_cast<uint32_t>((uint64_t{Seed} * Span) >> 32);
        Seed = JumpSeed(Seed, 2 * (uint64_t{static_cast<uint32_t>(Lengths.Min)} + Index));
    }
    return Seed;
}

namespace {

// One thread, the text in pieces of BlockBytes, for words longer than a block.
TBlocksWritten WriteInPieces(const TWordEngine& Engine, TLengthRange Lengths, uint32_t Seed,
                             uint64_t Count, bool Utf8,
                             const std::function<bool(std::string_view)>& Write) {
    TWordText Text(Engine, Lengths, Seed, Count);
    std::string Piece(BlockBytes, '\0');
    std::string Encoded(Utf8 ? Utf8Room(Piece.size()) : 0, '\0');
    const bool Ranged = Lengths.Max > Lengths.Min;
    uint64_t Bytes = 0; // written
    uint64_t Lines = 0; // words written whole, for a range
    while (const size_t Size = Text.Read(Piece.data(), Piece.size())) {
        const std::string_view Letters(Piece.data(), Size);
        const bool Written =
            Write(Utf8 ? std::string_view(Encoded.data(),
                                          Cp1251ToUtf8Lanes(Letters, Encoded.data(), Engine.Path()))
                       : Letters);
        if (!Written)
            return {false,
                    SkipWords(Lengths, Seed,
                              Ranged ? Lines : Bytes / (static_cast<uint64_t>(Lengths.Min) + 1))};
        Bytes += Size;
        if (Ranged)
            Lines += static_cast<uint64_t>(std::count(Letters.begin(), Letters.end(), '\n'));
    }
    return {true, Text.SeedAfter()};
}

// Blocks of whole words, made by several threads (or, given none, by the caller's) and
// written in order by the caller's.
class TBlockWriter {
public:
    TBlockWriter(const TWordEngine& Engine, TLengthRange Lengths, uint32_t Seed, uint64_t Count,
                 bool Utf8, unsigned Threads)
        : FEngine(Engine), FLengths(Lengths), FCount(Count), FUtf8(Utf8),
          FBlockWords(std::max<uint64_t>(1, BlockBytes / (static_cast<uint64_t>(Lengths.Max) + 1))),
          FBlocks((Count + FBlockWords - 1) / FBlockWords), FPlanSeed(Seed),
          FSlots(std::max(1u, 2 * Threads)), FSerial(Threads == 0) {
        for (size_t I = 0; I < FSlots.size(); ++I)
            FSlots[I].FreeFor = I;
        try {
            for (unsigned T = 0; T < Threads; ++T)
                FWorkers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            if (FWorkers.empty()) // no thread at all: the caller's makes the blocks
                FSerial = true;
        }
    }

    ~TBlockWriter() { Stop(); }

    TBlocksWritten Run(const std::function<bool(std::string_view)>& Write) {
        uint32_t SeedAfter = FPlanSeed;
        uint32_t Next = FPlanSeed; // where the caller's own next block begins
        for (uint64_t B = 0; B < FBlocks; ++B) {
            TSlot& Slot = FSlots[B % FSlots.size()];
            if (FSerial) {
                Make(Slot, B, Next);
            } else {
                std::unique_lock Lock(FMutex);
                FChanged.wait(Lock, [&] { return Slot.Ready == B || FError; });
                if (FError) {
                    Lock.unlock();
                    Stop();
                    std::rethrow_exception(FError);
                }
            }
            if (!Write(Slot.View)) {
                Stop();
                return {false, SeedAfter};
            }
            SeedAfter = Slot.SeedAfter;
            std::lock_guard Lock(FMutex);
            Slot.FreeFor = B + FSlots.size();
            FChanged.notify_all();
        }
        Stop();
        return {true, SeedAfter};
    }

private:
    static constexpr uint64_t None = ~uint64_t{0};

    struct TSlot {
        uint64_t FreeFor = None; // the block that may go into it next
        uint64_t Ready = None;   // the block it holds, made
        std::string Text, Encoded;
        std::string_view View;
        uint32_t SeedAfter = 0;
    };

    // The words of block B from Seed, into Slot; Seed becomes the source after them.
    void Make(TSlot& Slot, uint64_t B, uint32_t& Seed) {
        const uint64_t Words = std::min(FBlockWords, FCount - B * FBlockWords);
        TWordText Text(FEngine, FLengths, Seed, Words);
        const size_t Most = static_cast<size_t>(Words * (static_cast<uint64_t>(FLengths.Max) + 1));
        Slot.Text.resize(Most);
        const size_t Size = Text.Read(Slot.Text.data(), Most);
        Slot.View = std::string_view(Slot.Text.data(), Size);
        if (FUtf8) {
            Slot.Encoded.resize(Utf8Room(Size));
            Slot.View =
                std::string_view(Slot.Encoded.data(),
                                 Cp1251ToUtf8Lanes(Slot.View, Slot.Encoded.data(), FEngine.Path()));
        }
        Seed = Text.SeedAfter();
        Slot.SeedAfter = Seed;
    }

    void Work() {
        try {
            for (;;) {
                std::unique_lock Lock(FMutex);
                if (FStopping || FNext == FBlocks)
                    return;
                const uint64_t B = FNext++;
                uint32_t Seed = FPlanSeed;
                // Where the next block begins: a jump for a single length, the length
                // draws walked for a range.
                const uint64_t Words = std::min(FBlockWords, FCount - B * FBlockWords);
                FPlanSeed = SkipWords(FLengths, Seed, Words);
                TSlot& Slot = FSlots[B % FSlots.size()];
                FChanged.wait(Lock, [&] { return Slot.FreeFor == B || FStopping; });
                if (FStopping)
                    return;
                Lock.unlock();
                Make(Slot, B, Seed);
                Lock.lock();
                Slot.Ready = B;
                FChanged.notify_all();
            }
        } catch (...) {
            std::lock_guard Lock(FMutex);
            if (!FError)
                FError = std::current_exception();
            FStopping = true;
            FChanged.notify_all();
        }
    }

    void Stop() {
        {
            std::lock_guard Lock(FMutex);
            FStopping = true;
            FChanged.notify_all();
        }
        for (std::thread& T : FWorkers)
            if (T.joinable())
                T.join();
    }

    const TWordEngine& FEngine;
    TLengthRange FLengths;
    uint64_t FCount;
    bool FUtf8;
    uint64_t FBlockWords;
    uint64_t FBlocks;
    uint32_t FPlanSeed; // where block FNext begins
    uint64_t FNext = 0;
    std::vector<TSlot> FSlots;
    std::vector<std::thread> FWorkers;
    bool FSerial;
    bool FStopping = false;
    std::exception_ptr FError;
    std::mutex FMutex;
    std::condition_variable FChanged;
};

unsigned ThreadsThatPay(unsigned Asked) {
#ifdef TARABAR_NO_THREADS
    (void)Asked;
    return 0;
#else
    const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(Asked ? Asked : std::min(Cores, MostThreads), 64u);
#endif
}

} // namespace

TBlocksWritten WriteWordBlocks(const TWordEngine& Engine, TLengthRange Lengths, uint32_t Seed,
                               uint64_t Count, TBlockOptions Options,
                               const std::function<bool(std::string_view)>& Write) {
    const unsigned Threads = ThreadsThatPay(Options.Threads);
    const uint64_t Line = static_cast<uint64_t>(Lengths.Max) + 1;
    // A word longer than a block goes out in pieces; threads pay from a few blocks on.
    if (Line > BlockBytes)
        return WriteInPieces(Engine, Lengths, Seed, Count, Options.Utf8, Write);
    const bool Few = Count * Line < 4 * BlockBytes;
    TBlockWriter Writer(Engine, Lengths, Seed, Count, Options.Utf8,
                        Threads <= 1 || Few ? 0 : Threads);
    return Writer.Run(Write);
}

} // namespace tarabar

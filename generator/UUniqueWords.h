// The words written so far, to tell a repeat at the same cost a word however many there are
// (--unique): one open-addressing table, sized at the start for the words that can come,
// looked up by a hash whose slot the caller can have fetched ahead. A word of at most 8
// letters is kept as its letters (8 bytes); a longer one as its hash and what makes it
// again: for the seeded source the source before its letters and its length, from which
// the lanes draw it anew when a hash matches (it is never held whole); for the secure
// source, whose draws cannot be made again, its letters.
#pragma once

#include "generator/UWordEngine.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tarabar {

class TUniqueWords {
public:
    // Room for Most words (the table grows past that, doubling). Engine: the table the
    // seeded words come from, to draw a long one again; null for words that cannot be
    // (the secure source), whose letters are kept. The engine must outlive the set.
    TUniqueWords(uint64_t Most, const TWordEngine* Engine);
    ~TUniqueWords();
    TUniqueWords(const TUniqueWords&) = delete;
    TUniqueWords& operator=(const TUniqueWords&) = delete;

    // The hash Add() takes; Prefetch() asks for its slot early, so that a run of words
    // looked up one after another waits for memory once, not once a word.
    static uint64_t Hash(std::string_view Word);
    void Prefetch(uint64_t Hash, size_t Length) const;

    // Adds Word (code page 1251, as written) unless it was added before; answers whether it
    // is new. SeedBefore: the seeded source before the word's first letter (for a long word
    // with an engine; ignored otherwise).
    bool Add(std::string_view Word, uint64_t Hash, uint32_t SeedBefore);

    // The same for a seeded word of more than 8 letters that is never held whole: hashed
    // and, when a hash matches, compared as the lanes draw it again from SeedBefore, the
    // source before its first letter. Only with an engine. Between the pieces of its first
    // drawing Between is called (it may throw, and nothing is added then).
    bool AddDrawn(uint32_t SeedBefore, uint32_t Length, const std::function<void()>& Between = {});

    uint64_t Size() const { return FShortSize + FLongSize; }
    // Bytes held beyond the words' own letters (slots, and the secure words' starts).
    uint64_t OverheadBytes() const;

private:
    struct TLong {
        uint64_t Hash; // never 0: a slot holding 0 is free
        uint32_t A;    // seeded: the source before the letters; secure: index into FStarts
        uint32_t Length;
    };
    // The pages of a large table given it by a thread of its own, a piece at a time, while
    // the first words go in (where the system can), so that the lookups, each on a page of
    // its own, meet them ready instead of each waiting for one; stopped at the next piece
    // when the table goes.
    class TFaultingIn {
    public:
        TFaultingIn(void* Memory, size_t Bytes);
        ~TFaultingIn();
        TFaultingIn(const TFaultingIn&) = delete;
        TFaultingIn& operator=(const TFaultingIn&) = delete;
        static std::unique_ptr<TFaultingIn> For(void* Memory, size_t Bytes);

    private:
        std::atomic<bool> FStop{false};
        std::thread FThread;
    };
    // A table's slots, zeroed pages of the system's.
    template <class T> class TSlots {
    public:
        TSlots() = default;
        explicit TSlots(uint64_t Count)
            : FSlots(static_cast<T*>(Acquire(Count * sizeof(T)))),
              FBytes(static_cast<size_t>(Count * sizeof(T))),
              FFaultingIn(TFaultingIn::For(FSlots, FBytes)) {}
        TSlots(TSlots&& Other) noexcept { Swap(Other); }
        TSlots& operator=(TSlots&& Other) noexcept {
            Swap(Other);
            return *this;
        }
        ~TSlots() {
            FFaultingIn.reset(); // before the pages go
            Release(FSlots, FBytes);
        }
        T& operator[](uint64_t I) const { return FSlots[I]; }
        explicit operator bool() const { return FSlots != nullptr; }
        void Swap(TSlots& Other) noexcept {
            std::swap(FSlots, Other.FSlots);
            std::swap(FBytes, Other.FBytes);
            std::swap(FFaultingIn, Other.FFaultingIn);
        }

    private:
        T* FSlots = nullptr;
        size_t FBytes = 0;
        std::unique_ptr<TFaultingIn> FFaultingIn;
    };

    // Zeroed pages of the system's; Acquire throws std::bad_alloc when it has none.
    static void* Acquire(uint64_t Bytes);
    static void Release(void* Memory, size_t Bytes);

    bool SameLong(const TLong& Slot, std::string_view Word) const;
    void GrowShort();
    void GrowLong();

    const TWordEngine* FEngine;
    uint64_t FShortCapacity = 0, FShortSize = 0;
    TSlots<uint64_t> FShort; // the letters, zero-padded; 0 is free
    uint64_t FLongCapacity = 0, FLongSize = 0;
    TSlots<TLong> FLong;
    uint64_t FFirstCapacity;
    // The secure source's long words, one after another, and where each begins.
    std::string FLetters;
    std::vector<uint64_t> FStarts;
};

} // namespace tarabar

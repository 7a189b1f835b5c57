// Ordered collections of untyped items: the abstract list, the indexed list with a fixed
// growth step, and the sorted list with binary search, quicksort and duplicate modes.
//
// Every failure is reported through ReportObjectError: group = the list's class name
// ("TZQList", "TZQSortedList"), object = the list; the list stays usable.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/UZQObjects.h"

namespace zq {

// One machine word. An owning list destroys its items as TObject, so an owned item must
// be a TObject* (or a pointer to a class with TObject as its first base) stored as void*.
using TZQItem = void*;

// Negative when Item1 comes before Item2, 0 when equal, positive when after. Context is
// the value given to SetCompare beside the function.
using TZQCompareFunc = std::int32_t (*)(void* Context, TZQItem Item1, TZQItem Item2);

// What a sorted list's Add does when an equal item is present. Any other value makes
// every Add report "UnknownDuplicateMode" and add nothing.
enum TZQDuplicateMode : std::uint8_t {
    dmReplace = 0, // the found slot is overwritten
    dmAccept = 1,  // inserted in front of the equal item found
    dmIgnore = 2,  // nothing happens
    dmError = 3,   // nothing happens; "TryAddDuplicate" is reported
};

// Fixes the list operations (slots 10 to 16 after TZQObject's ten).
class TZQCustomList : public TZQObject {
public:
    static const TZQClass Class;
    const TZQClass& ClassType() const override { return Class; }

    // Only when Self is named exactly "TZQCustomList": registers ("TZQCustomList",
    // "IndexOutOfBounds", "(error) Index out of bounds (%p1)"). The lists inherit it, so
    // invoking it for TZQList or TZQSortedList registers nothing.
    static void RegisterErrors(const TZQClass& Self);

    virtual std::int32_t Count() const = 0;
    virtual TZQItem lcGetItem(std::int32_t Index) = 0;
    virtual void lcSetItem(std::int32_t Index, TZQItem Item) = 0;
    virtual void Clear() = 0;
    virtual std::int32_t Add(TZQItem Item) = 0;
    virtual void Delete(std::int32_t Index) = 0;
    virtual void Insert(TZQItem Item, std::int32_t Index) = 0;
};

// A growable array of items with index checks. The capacity is observable and follows a
// fixed rule: 0 at start, += FDelta whenever Add or Insert finds the list full, -1 with
// every Delete, 0 when a non-owning list is cleared.
//
// Failures (P2 always 0):
//   lcGetItem  Index outside 0..Count-1  "TZQList.lcGetItem" "IndexOutOfBounds" P1=Index;
//              returns nullptr
//   lcSetItem  Index outside 0..Count-1  "TZQList.lcSetItem" "IndexOutOfBounds" P1=Index
//   Delete     Index outside 0..Count-1  "Delete"            "IndexOutOfBounds" P1=Index
//   Insert     Index outside 0..Count    "TZQList.Insert"    "IndexOutOfBounds" P1=Index
// The list is unchanged after each of them.
class TZQList : public TZQCustomList {
public:
    static const TZQClass Class;
    const TZQClass& ClassType() const override { return Class; }

    // Public settings. When FOwnsObjects is true, Delete and Clear destroy the items they
    // remove. FDelta is the growth step; a step below 1 grows by one slot.
    bool FOwnsObjects = false;
    std::int32_t FDelta = 256;

    TZQList();
    // Never destroys the items, whatever FOwnsObjects says: an owner clears first.
    ~TZQList() override;

    // From a TZQList (or subclass): clears this list (destroying owned items), then takes
    // Source's items in order (shared, not copied), capacity = Source's Count, and
    // Source's FDelta. FOwnsObjects is kept. From any other object, or from this list
    // itself, nothing changes.
    void Assign(const TZQObject& Source) override;

    std::int32_t Count() const override {
        return static_cast<std::int32_t>(FItems.size() - FFirst);
    }
    // Inline, like Add: a sorted map reads and appends one item per key it is given.
    TZQItem lcGetItem(std::int32_t Index) override {
        return IndexValid(Index) ? *Slot(Index) : ReportBadItem(Index);
    }
    // Overwrites the slot; the old item is neither returned nor destroyed.
    void lcSetItem(std::int32_t Index, TZQItem Item) override;
    // Owning: Delete(0) until empty (first to last, capacity -1 each), in linear time; an
    // item added by a destructor meanwhile is destroyed too. Otherwise capacity and Count
    // become 0 and the items are left alone.
    void Clear() override;
    // Appends; returns the new item's index.
    std::int32_t Add(TZQItem Item) override {
        const std::int32_t Index = Count();
        if (FCapacity == Index)
            Grow();
        FItems.push_back(Item);
        return Index;
    }
    // Takes the item out (the gap closes, capacity -1), then destroys it when owning: its
    // destructor sees the list without it and may read or change the list.
    void Delete(std::int32_t Index) override;
    // Index = Count appends.
    void Insert(TZQItem Item, std::int32_t Index) override;

    // Capacity += FDelta (at least 1).
    void Grow();
    std::int32_t Capacity() const { return FCapacity; }

protected:
    std::int32_t FCapacity = 0; // the observable capacity, Count() <= FCapacity

private:
    bool IndexValid(std::int32_t Index) const { return Index >= 0 && Index < Count(); }
    // lcGetItem's report of a bad index; the null item.
    TZQItem ReportBadItem(std::int32_t Index);
    std::vector<TZQItem>::iterator Slot(std::int32_t Index) {
        return FItems.begin() + static_cast<std::ptrdiff_t>(FFirst) + Index;
    }

    // The items are FItems[FFirst..]: deleting item 0 only moves FFirst, so that Clear,
    // which deletes item 0 until the list is empty, takes linear time. The spent slots
    // are given back once they are half of FItems.
    std::vector<TZQItem> FItems;
    std::size_t FFirst = 0;
};

// A list kept in order by a comparison function. Items read and written during Find and
// Sort go through lcGetItem and lcSetItem. Insert and lcSetItem put an item exactly where
// told, so only Add keeps the order.
//
// Failures of Add (P1 = P2 = 0, context "Add"): "TryAddDuplicate" under dmError with an
// equal item present; "UnknownDuplicateMode" for a mode above 3. Nothing is added.
class TZQSortedList : public TZQList {
public:
    static const TZQClass Class;
    const TZQClass& ClassType() const override { return Class; }

    TZQDuplicateMode FDuplicateMode = dmReplace; // public setting

    // No comparison function, dmReplace.
    TZQSortedList();

    // TZQList's Assign; then, from a TZQSortedList, its comparison (function and context)
    // and duplicate mode. The items are not re-sorted.
    void Assign(const TZQObject& Source) override;

    // Finds Item's place (Find) and acts by FDuplicateMode. Returns the index of the new
    // item, of the equal item that stayed, or of the place the item would have gone.
    std::int32_t Add(TZQItem Item) override;

    // Binary search. True when an item equal to Item is present, Index = its position
    // (the first equal item the bisection meets); otherwise Index = where Item belongs
    // (0..Count). Compares (item at Mid, Item).
    bool Find(TZQItem Item, std::int32_t& Index);

    // The function's result for (context, Item1, Item2); without a function the items'
    // values compared as unsigned machine words (-1, 0, 1).
    std::int32_t DoCompare(TZQItem Item1, TZQItem Item2);

    // Quicksort: middle item as pivot (read once), Hoare partition, then (L, J) and
    // (I, R). Nothing for fewer than two items.
    void Sort();

    // Installs the comparison and sorts with it.
    void SetCompare(TZQCompareFunc Func, void* Context);

    TZQCompareFunc CompareFunc() const { return FCompareFunc; }
    void* CompareContext() const { return FCompareContext; }

private:
    void QuickSort(std::int32_t L, std::int32_t R);

    TZQCompareFunc FCompareFunc = nullptr;
    void* FCompareContext = nullptr;
};

} // namespace zq

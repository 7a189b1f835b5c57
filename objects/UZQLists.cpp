/*
 * Implements an indexed list of untyped pointers and a sorted list built on it. The plain list
 * keeps its live items behind a moving start offset and tracks an observable capacity apart from
 * the vector's own. The sorted list finds places by bisection and sorts in place, both through
 * DoCompare, so a search is only meaningful while the items are in the order of the current
 * comparison. Bad indexes are reported through ReportObjectError and leave the list as it was.
 */
#include "objects/UZQLists.h"

#include <algorithm>
#include <cstdint>

namespace zq {

namespace {

std::unique_ptr<TZQObject> CreateList() {
    return std::make_unique<TZQList>();
}
std::unique_ptr<TZQObject> CreateSortedList() {
    return std::make_unique<TZQSortedList>();
}

constexpr std::string_view IndexOutOfBounds = "IndexOutOfBounds";

} // namespace

// The abstract list has no creator, so Create on this class yields null. The empty message
// formatter sends the lookup on to the parent, TZQObject.
constinit const TZQClass TZQCustomList::Class{"TZQCustomList", &TZQObject::Class, nullptr, nullptr,
                                              &TZQCustomList::RegisterErrors};
constinit const TZQClass TZQList::Class{"TZQList", &TZQCustomList::Class, &CreateList};
constinit const TZQClass TZQSortedList::Class{"TZQSortedList", &TZQList::Class, &CreateSortedList};

void TZQCustomList::RegisterErrors(const TZQClass& Self) {
    if (Self.Name != "TZQCustomList")
        return;
    RegisterError("TZQCustomList", IndexOutOfBounds, "(error) Index out of bounds (%p1)");
}

// ---- TZQList ----

TZQList::TZQList() = default;

TZQList::~TZQList() = default;

void TZQList::Assign(const TZQObject& Source) {
    TZQObject::Assign(Source);
    const auto* List = dynamic_cast<const TZQList*>(&Source);
    // Clearing first would empty the source too when it is this very list.
    if (!List || List == this)
        return;
    Clear();
    // Only the live part of the source is taken, so the offset restarts at 0. A source storing 5
    // slots with FFirst 2 gives 3 items and a capacity of 3.
    FItems.assign(List->FItems.begin() + static_cast<std::ptrdiff_t>(List->FFirst),
                  List->FItems.end());
    FFirst = 0;
    FCapacity = List->Count();
    FDelta = List->FDelta;
}

TZQItem TZQList::ReportBadItem(std::int32_t Index) {
    ReportObjectError("TZQList.lcGetItem", IndexOutOfBounds, Index, 0);
    return nullptr;
}

void TZQList::lcSetItem(std::int32_t Index, TZQItem Item) {
    if (!IndexValid(Index)) {
        ReportObjectError("TZQList.lcSetItem", IndexOutOfBounds, Index, 0);
        return;
    }
    *Slot(Index) = Item;
}

void TZQList::Clear() {
    if (FOwnsObjects) {
        // Each Delete(0) takes O(1); an item that a destructor adds goes in its turn.
        while (Count() > 0)
            Delete(0);
        return;
    }
    FItems = {};
    FFirst = 0;
    FCapacity = 0;
}

void TZQList::Delete(std::int32_t Index) {
    if (!IndexValid(Index)) {
        ReportObjectError("Delete", IndexOutOfBounds, Index, 0);
        return;
    }
    // Out of the list first: its destructor may read the list or change it.
    TZQItem Item = *Slot(Index);
    if (Index == 0) {
        ++FFirst;
        // Spent slots are erased only once they fill half the vector, which keeps the average cost
        // of a front deletion constant. With 4 items, the first Delete(0) just sets FFirst to 1;
        // the second makes it 2, erases both spent slots and resets the offset, leaving 2 items.
        if (2 * FFirst >= FItems.size()) {
            FItems.erase(FItems.begin(), Slot(0));
            FFirst = 0;
        }
    } else {
        FItems.erase(Slot(Index));
    }
    --FCapacity;
    if (FOwnsObjects)
        delete static_cast<TObject*>(Item);
}

void TZQList::Insert(TZQItem Item, std::int32_t Index) {
    if (Index < 0 || Index > Count()) {
        ReportObjectError("TZQList.Insert", IndexOutOfBounds, Index, 0);
        return;
    }
    // Growth is decided by FCapacity, not by the vector, which manages its own memory. With the
    // default step the first insert raises 0 to 256; one Delete then lowers it to 255.
    if (Count() == FCapacity)
        Grow();
    FItems.insert(Slot(Index), Item);
}

void TZQList::Grow() {
    FCapacity += std::max<std::int32_t>(FDelta, 1);
}

// ---- TZQSortedList ----

TZQSortedList::TZQSortedList() = default;

void TZQSortedList::Assign(const TZQObject& Source) {
    TZQList::Assign(Source);
    const auto* List = dynamic_cast<const TZQSortedList*>(&Source);
    // A plain TZQList as source leaves the comparison and duplicate mode as they were, and its
    // items keep their own order, so Sort must run before Find or Add can rely on it.
    if (!List)
        return;
    FCompareFunc = List->FCompareFunc;
    FCompareContext = List->FCompareContext;
    FDuplicateMode = List->FDuplicateMode;
}

std::int32_t TZQSortedList::Add(TZQItem Item) {
    std::int32_t Index = 0;
    const bool Found = Find(Item, Index);
    switch (FDuplicateMode) {
    case dmReplace:
        if (Found)
            lcSetItem(Index, Item);
        else
            Insert(Item, Index);
        break;
    case dmAccept:
        Insert(Item, Index);
        break;
    case dmIgnore:
        if (!Found)
            Insert(Item, Index);
        break;
    case dmError:
        if (Found)
            ReportObjectError("Add", "TryAddDuplicate", 0, 0);
        else
            Insert(Item, Index);
        break;
    default:
        ReportObjectError("Add", "UnknownDuplicateMode", 0, 0);
        break;
    }
    return Index;
}

// Comparing by number in 10, 20, 20, 30: a search for 25 moves Lo to 2, then 3, then sets Hi to 2
// and ends with Index 3, where 25 belongs. An empty list skips the loop and gives Index 0.
bool TZQSortedList::Find(TZQItem Item, std::int32_t& Index) {
    std::int32_t Lo = 0;
    std::int32_t Hi = Count() - 1;
    bool Found = false;
    while (Hi >= Lo) {
        const std::int32_t Mid = Lo + (Hi - Lo) / 2;
        const std::int32_t C = DoCompare(lcGetItem(Mid), Item);
        if (C < 0) {
            Lo = Mid + 1;
        } else if (C > 0) {
            Hi = Mid - 1;
        } else {
            // Setting Hi below Lo ends the loop at the first hit, which need not be the leftmost
            // equal item: in 20, 20, 20 the result is 1.
            Found = true;
            Lo = Mid;
            Hi = Mid - 1;
        }
    }
    Index = Lo;
    return Found;
}

std::int32_t TZQSortedList::DoCompare(TZQItem Item1, TZQItem Item2) {
    if (FCompareFunc)
        return FCompareFunc(FCompareContext, Item1, Item2);
    // A 32-bit difference of 64-bit addresses would not be a consistent order.
    const auto A = reinterpret_cast<std::uintptr_t>(Item1);
    const auto B = reinterpret_cast<std::uintptr_t>(Item2);
    return A < B ? -1 : (A > B ? 1 : 0);
}

void TZQSortedList::Sort() {
    // An empty list must not reach QuickSort, which reads its pivot before any range check and
    // would report index 0 as out of bounds.
    if (Count() < 2)
        return;
    QuickSort(0, Count() - 1);
}

void TZQSortedList::QuickSort(std::int32_t L, std::int32_t R) {
    // The second recursive call is the loop's next round; the order of comparisons is
    // that of two plain recursive calls.
    while (true) {
        std::int32_t I = L;
        std::int32_t J = R;
        // The pivot is held as an item, not an index, because the swaps below may move it. For 3,
        // 1, 2 the pivot is 1: the first pass gives 1, 3, 2 with I = 1, and the next round sorts
        // the last two.
        const TZQItem P = lcGetItem(L + (R - L) / 2);
        do {
            // Both scans stop at items equal to the pivot, which keeps them inside the range as
            // long as the comparison is consistent. Equal items may be swapped, so their relative
            // order is not kept.
            while (DoCompare(lcGetItem(I), P) < 0)
                ++I;
            while (DoCompare(lcGetItem(J), P) > 0)
                --J;
            if (I <= J) {
                // lcSetItem does not destroy what it overwrites, so swapping is harmless in an
                // owning list too.
                const TZQItem T = lcGetItem(I);
                lcSetItem(I, lcGetItem(J));
                lcSetItem(J, T);
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J)
            QuickSort(L, J);
        if (I >= R)
            return;
        L = I;
    }
}

void TZQSortedList::SetCompare(TZQCompareFunc Func, void* Context) {
    FCompareFunc = Func;
    FCompareContext = Context;
    // The items present were ordered by the previous comparison, so they are sorted again before
    // Find bisects with the new one.
    Sort();
}

} // namespace zq

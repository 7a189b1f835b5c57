#include "objects/UZQLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "ObjectsTestSupport.h"

namespace zq {
namespace {

using test::ExpectNoError;

TZQItem It(std::intptr_t V) {
    return reinterpret_cast<TZQItem>(V);
}
std::intptr_t Val(TZQItem I) {
    return reinterpret_cast<std::intptr_t>(I);
}

std::vector<std::intptr_t> Values(TZQList& L) {
    std::vector<std::intptr_t> Out;
    for (std::int32_t I = 0; I < L.Count(); ++I)
        Out.push_back(Val(L.lcGetItem(I)));
    return Out;
}

// Items equal when their tens agree, so equal items can still be told apart.
std::int32_t ByTens(void*, TZQItem A, TZQItem B) {
    return static_cast<std::int32_t>(Val(A) / 10 - Val(B) / 10);
}

using CompareLog = std::vector<std::pair<std::intptr_t, std::intptr_t>>;
std::int32_t LoggedCompare(void* Context, TZQItem A, TZQItem B) {
    static_cast<CompareLog*>(Context)->emplace_back(Val(A), Val(B));
    return Val(A) < Val(B) ? -1 : (Val(A) > Val(B) ? 1 : 0);
}

class ListTest : public testing_support::CleanLibraryTest {};

TEST_F(ListTest, CapacityGrowsByStepAndShrinksByOne) {
    TZQList L;
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Capacity(), 0);
    EXPECT_EQ(L.Add(It(1)), 0);
    EXPECT_EQ(L.Capacity(), 256);
    for (int I = 1; I < 256; ++I)
        L.Add(It(I));
    EXPECT_EQ(L.Capacity(), 256);
    L.Add(It(0));
    EXPECT_EQ(L.Capacity(), 512); // the 257th

    TZQList M;
    for (int I = 0; I < 256; ++I)
        M.Add(It(I));
    M.Delete(0);
    EXPECT_EQ(M.Capacity(), 255);
    M.Add(It(7));
    EXPECT_EQ(M.Capacity(), 511);
    M.Insert(It(8), 0);
    EXPECT_EQ(M.Capacity(), 511);
    EXPECT_EQ(M.Count(), 257);
}

TEST_F(ListTest, GrowStepBelowOneStillMakesRoom) {
    TZQList L;
    L.FDelta = 0;
    L.Add(It(1));
    L.Add(It(2));
    EXPECT_EQ(L.Capacity(), 2);
    EXPECT_EQ(Values(L), (std::vector<std::intptr_t>{1, 2}));
}

TEST_F(ListTest, RangeChecksReportAndChangeNothing) {
    struct Case {
        const char* Name;
        void (*Op)(TZQList&, std::int32_t);
        std::int32_t Index;
        const char* Context;
    };
    const Case Cases[] = {
        {"get -1", [](TZQList& L, std::int32_t I) { EXPECT_EQ(L.lcGetItem(I), nullptr); }, -1,
         "TZQList.lcGetItem"},
        {"get Count", [](TZQList& L, std::int32_t I) { EXPECT_EQ(L.lcGetItem(I), nullptr); }, 3,
         "TZQList.lcGetItem"},
        {"set -1", [](TZQList& L, std::int32_t I) { L.lcSetItem(I, It(9)); }, -1,
         "TZQList.lcSetItem"},
        {"set Count", [](TZQList& L, std::int32_t I) { L.lcSetItem(I, It(9)); }, 3,
         "TZQList.lcSetItem"},
        {"delete -1", [](TZQList& L, std::int32_t I) { L.Delete(I); }, -1, "Delete"},
        {"delete Count", [](TZQList& L, std::int32_t I) { L.Delete(I); }, 3, "Delete"},
        {"insert -1", [](TZQList& L, std::int32_t I) { L.Insert(It(9), I); }, -1, "TZQList.Insert"},
        {"insert Count+1", [](TZQList& L, std::int32_t I) { L.Insert(It(9), I); }, 4,
         "TZQList.Insert"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        for (bool Sorted : {false, true}) {
            SCOPED_TRACE(Sorted ? "sorted list" : "list");
            LastError = {};
            TZQSortedList SL;
            TZQList PL;
            TZQList& L = Sorted ? SL : PL;
            for (int V : {10, 20, 30})
                L.Add(It(V));
            C.Op(L, C.Index);
            EXPECT_EQ(LastError, (TZQErrorRec{C.Context, Sorted ? "TZQSortedList" : "TZQList",
                                              "IndexOutOfBounds", C.Index, 0, &L}));
            LastError = {};
            EXPECT_EQ(Values(L), (std::vector<std::intptr_t>{10, 20, 30}));
            EXPECT_EQ(L.Capacity(), 256);
        }
    }
}

TEST_F(ListTest, InsertAtCountAppendsAndDeleteClosesTheGap) {
    TZQList L;
    L.Insert(It(2), 0);
    L.Insert(It(3), 1);
    L.Insert(It(1), 0);
    EXPECT_EQ(Values(L), (std::vector<std::intptr_t>{1, 2, 3}));
    L.Delete(1);
    EXPECT_EQ(Values(L), (std::vector<std::intptr_t>{1, 3}));
    L.lcSetItem(1, It(5));
    EXPECT_EQ(Values(L), (std::vector<std::intptr_t>{1, 5}));
    ExpectNoError();
}

struct TTracked : TObject {
    explicit TTracked(std::vector<int>& Log, int Id) : Log(Log), Id(Id) {}
    ~TTracked() override { Log.push_back(Id); }
    std::vector<int>& Log;
    int Id;
};

TEST_F(ListTest, ClearOfNonOwningListLeavesItems) {
    std::vector<int> Destroyed;
    TTracked A(Destroyed, 1), B(Destroyed, 2);
    TZQList L;
    L.Add(static_cast<TObject*>(&A));
    L.Add(static_cast<TObject*>(&B));
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Capacity(), 0);
    EXPECT_TRUE(Destroyed.empty());
}

TEST_F(ListTest, OwningListDestroysInDeleteAndClearOnly) {
    std::vector<int> Destroyed;
    {
        TZQList L;
        L.FOwnsObjects = true;
        for (int I = 1; I <= 4; ++I)
            L.Add(static_cast<TObject*>(new TTracked(Destroyed, I)));
        L.Delete(1);
        EXPECT_EQ(Destroyed, (std::vector<int>{2}));
        L.Clear();
        EXPECT_EQ(Destroyed, (std::vector<int>{2, 1, 3, 4}));
        EXPECT_EQ(L.Capacity(), 252); // each removal took one slot
    }
    std::vector<int> Kept;
    TTracked* Survivor = new TTracked(Kept, 9);
    {
        TZQList L;
        L.FOwnsObjects = true;
        L.Add(static_cast<TObject*>(Survivor));
    } // the destructor leaves items alone
    EXPECT_TRUE(Kept.empty());
    delete Survivor;
}

// An owned item that, as it is destroyed, writes down the items its list still holds and
// may add a new item to that list.
struct TWatcher : TObject {
    TWatcher(TZQList& List, std::vector<std::string>& Log, int Id, int AddOnDestroy = 0)
        : List(List), Log(Log), Id(Id), AddOnDestroy(AddOnDestroy) {}
    ~TWatcher() override {
        std::string Seen = std::to_string(Id) + ":";
        for (std::int32_t I = 0; I < List.Count(); ++I)
            Seen += " " + std::to_string(
                              static_cast<TWatcher*>(static_cast<TObject*>(List.lcGetItem(I)))->Id);
        Log.push_back(Seen);
        if (AddOnDestroy != 0)
            List.Add(static_cast<TObject*>(new TWatcher(List, Log, AddOnDestroy)));
    }
    TZQList& List;
    std::vector<std::string>& Log;
    int Id;
    int AddOnDestroy;
};

TEST_F(ListTest, AnItemLeavesTheOwningListBeforeItIsDestroyed) {
    std::vector<std::string> Log;
    TZQList L;
    L.FOwnsObjects = true;
    for (int Id : {1, 2, 3, 4})
        L.Add(static_cast<TObject*>(new TWatcher(L, Log, Id, Id == 2 ? 9 : 0)));
    L.Delete(2);
    EXPECT_EQ(Log, std::vector<std::string>{"3: 1 2 4"});
    // Item 2 adds item 9 as it goes; clearing goes on until that one is gone too.
    Log.clear();
    L.Clear();
    EXPECT_EQ(Log, (std::vector<std::string>{"1: 2 4", "2: 4", "4: 9", "9:"}));
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(L.Capacity(), 256 - 5) << "one slot less for each of the five removals";
    ExpectNoError();
}

TEST_F(ListTest, AssignCopiesItemsAndStepNotOwnership) {
    TZQList Source;
    Source.FDelta = 16;
    for (int V : {3, 1, 2})
        Source.Add(It(V));
    TZQList Target;
    Target.FOwnsObjects = false;
    Target.Add(It(99));
    Target.Assign(Source);
    EXPECT_EQ(Values(Target), (std::vector<std::intptr_t>{3, 1, 2}));
    EXPECT_EQ(Target.Capacity(), 3);
    EXPECT_EQ(Target.FDelta, 16);
    Target.Add(It(4));
    EXPECT_EQ(Target.Capacity(), 19);

    TZQObject NotAList;
    Target.Assign(NotAList);
    EXPECT_EQ(Values(Target), (std::vector<std::intptr_t>{3, 1, 2, 4}));

    Target.Assign(Target); // a list assigned to itself keeps its items
    EXPECT_EQ(Values(Target), (std::vector<std::intptr_t>{3, 1, 2, 4}));
}

TEST_F(ListTest, AssignIntoSortedListKeepsOrderAndComparison) {
    TZQList Source;
    for (int V : {30, 10, 20})
        Source.Add(It(V));
    TZQSortedList Target;
    Target.SetCompare(&ByTens, &Target);
    Target.FDuplicateMode = dmIgnore;
    Target.Assign(Source);
    EXPECT_EQ(Values(Target), (std::vector<std::intptr_t>{30, 10, 20})); // not re-sorted
    EXPECT_EQ(Target.CompareFunc(), &ByTens);
    EXPECT_EQ(Target.CompareContext(), &Target);
    EXPECT_EQ(Target.FDuplicateMode, dmIgnore);

    TZQSortedList Copy;
    Copy.Assign(Target);
    EXPECT_EQ(Copy.CompareFunc(), &ByTens);
    EXPECT_EQ(Copy.CompareContext(), &Target);
    EXPECT_EQ(Copy.FDuplicateMode, dmIgnore);
}

class SortedListTest : public ListTest {};

TEST_F(SortedListTest, WithoutComparisonItemsSortByValue) {
    TZQSortedList L;
    for (int V : {5, 3, 9, 1})
        L.Add(It(V));
    EXPECT_EQ(Values(L), (std::vector<std::intptr_t>{1, 3, 5, 9}));
    TZQSortedList Same;
    EXPECT_EQ(Same.Add(It(4)), 0);
    EXPECT_EQ(Same.Add(It(4)), 0);
    EXPECT_EQ(Same.Count(), 1);
    // Full machine words take part in the order (32 bits in WebAssembly, 64 on x86-64).
    constexpr std::intptr_t Top = std::numeric_limits<std::intptr_t>::max();
    TZQSortedList Wide;
    Wide.Add(It(Top));
    Wide.Add(It(1));
    EXPECT_EQ(Values(Wide), (std::vector<std::intptr_t>{1, Top}));
}

TEST_F(SortedListTest, DuplicateModes) {
    struct Case {
        const char* Name;
        TZQDuplicateMode Mode;
        std::intptr_t Item;
        std::int32_t Index;
        std::vector<std::intptr_t> After;
        const char* Ident;
    };
    const Case Cases[] = {
        {"replace", dmReplace, 21, 1, {10, 21, 30}, ""},
        {"accept", dmAccept, 21, 1, {10, 21, 20, 30}, ""},
        {"ignore", dmIgnore, 21, 1, {10, 20, 30}, ""},
        {"error", dmError, 21, 1, {10, 20, 30}, "TryAddDuplicate"},
        {"unknown", static_cast<TZQDuplicateMode>(4), 21, 1, {10, 20, 30}, "UnknownDuplicateMode"},
        {"unknown, new item",
         static_cast<TZQDuplicateMode>(200),
         40,
         3,
         {10, 20, 30},
         "UnknownDuplicateMode"},
        {"replace, new item", dmReplace, 40, 3, {10, 20, 30, 40}, ""},
        {"accept, new item", dmAccept, 5, 0, {5, 10, 20, 30}, ""},
        {"ignore, new item", dmIgnore, 45, 3, {10, 20, 30, 45}, ""},
        {"error, new item", dmError, 0, 0, {0, 10, 20, 30}, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        LastError = {};
        TZQSortedList L;
        L.SetCompare(&ByTens, nullptr);
        for (int V : {10, 20, 30})
            L.Add(It(V));
        L.FDuplicateMode = C.Mode;
        EXPECT_EQ(L.Add(It(C.Item)), C.Index);
        EXPECT_EQ(Values(L), C.After);
        if (*C.Ident)
            EXPECT_EQ(LastError, (TZQErrorRec{"Add", "TZQSortedList", C.Ident, 0, 0, &L}));
        else
            ExpectNoError();
    }
}

TEST_F(SortedListTest, UnknownModeAddsNothingToEmptyList) {
    TZQSortedList L;
    L.FDuplicateMode = static_cast<TZQDuplicateMode>(4);
    EXPECT_EQ(L.Add(It(1)), 0);
    EXPECT_EQ(L.Count(), 0);
    EXPECT_EQ(LastError, (TZQErrorRec{"Add", "TZQSortedList", "UnknownDuplicateMode", 0, 0, &L}));
}

TEST_F(SortedListTest, FindGivesPositionOrPlace) {
    TZQSortedList L;
    std::int32_t Index = -1;
    EXPECT_FALSE(L.Find(It(5), Index));
    EXPECT_EQ(Index, 0);
    for (int V : {10, 20, 30, 40})
        L.Add(It(V));
    struct Case {
        std::intptr_t Item;
        bool Found;
        std::int32_t Index;
    };
    for (const Case& C : {Case{5, false, 0}, Case{10, true, 0}, Case{25, false, 2},
                          Case{40, true, 3}, Case{99, false, 4}}) {
        EXPECT_EQ(L.Find(It(C.Item), Index), C.Found) << C.Item;
        EXPECT_EQ(Index, C.Index) << C.Item;
    }
}

TEST_F(SortedListTest, FindComparesMidItemWithProbeAndStopsAtFirstEqual) {
    TZQSortedList L;
    for (int V : {1, 2, 2, 2, 3, 4, 5})
        L.Insert(It(V), L.Count());
    CompareLog Log;
    L.SetCompare(&LoggedCompare, &Log);
    Log.clear();
    std::int32_t Index = -1;
    EXPECT_TRUE(L.Find(It(2), Index));
    EXPECT_EQ(Index, 3); // the equal item met first, not the first equal one
    // The list item always comes first.
    EXPECT_EQ(Log, (CompareLog{{2, 2}}));
    Log.clear();
    EXPECT_FALSE(L.Find(It(6), Index));
    EXPECT_EQ(Log, (CompareLog{{2, 6}, {4, 6}, {5, 6}}));
    EXPECT_EQ(Index, 7);
}

// The partition as written out: the comparisons a correct implementation makes.
void ReferenceQuickSort(std::vector<std::intptr_t>& A, int L, int R, CompareLog& Log) {
    auto Cmp = [&](std::intptr_t X, std::intptr_t Y) {
        Log.emplace_back(X, Y);
        return X < Y ? -1 : (X > Y ? 1 : 0);
    };
    int I = L, J = R;
    const std::intptr_t P = A[static_cast<std::size_t>((L + R) / 2)];
    do {
        while (Cmp(A[static_cast<std::size_t>(I)], P) < 0)
            ++I;
        while (Cmp(A[static_cast<std::size_t>(J)], P) > 0)
            --J;
        if (I <= J) {
            std::swap(A[static_cast<std::size_t>(I)], A[static_cast<std::size_t>(J)]);
            ++I;
            --J;
        }
    } while (I <= J);
    if (L < J)
        ReferenceQuickSort(A, L, J, Log);
    if (I < R)
        ReferenceQuickSort(A, I, R, Log);
}

TEST_F(SortedListTest, SortMakesTheQuicksortComparisonsInOrder) {
    {
        TZQSortedList L;
        for (int V : {3, 1, 2})
            L.Insert(It(V), L.Count());
        CompareLog Log;
        L.SetCompare(&LoggedCompare, &Log);
        EXPECT_EQ(Log, (CompareLog{{3, 1}, {2, 1}, {1, 1}, {3, 3}, {2, 3}}));
        EXPECT_EQ(Values(L), (std::vector<std::intptr_t>{1, 2, 3}));
    }
    std::mt19937 Random(1234);
    for (int Size : {2, 7, 50, 300}) {
        SCOPED_TRACE(Size);
        std::vector<std::intptr_t> Data;
        for (int I = 0; I < Size; ++I)
            Data.push_back(
                static_cast<std::intptr_t>(Random() % static_cast<unsigned>(Size / 2 + 1)));
        TZQSortedList L;
        for (auto V : Data)
            L.Insert(It(V), L.Count());
        CompareLog Got, Expected;
        L.SetCompare(&LoggedCompare, &Got);
        ReferenceQuickSort(Data, 0, Size - 1, Expected);
        EXPECT_EQ(Got, Expected);
        EXPECT_EQ(Values(L), Data);
        EXPECT_TRUE(std::is_sorted(Data.begin(), Data.end()));
    }
}

TEST_F(SortedListTest, SortOfFewerThanTwoItemsComparesNothing) {
    for (int Size : {0, 1}) {
        TZQSortedList L;
        if (Size)
            L.Add(It(1));
        CompareLog Log;
        L.SetCompare(&LoggedCompare, &Log);
        EXPECT_TRUE(Log.empty()) << Size;
    }
}

TEST_F(SortedListTest, ManyAddsInRandomOrderStaySorted) {
    std::vector<std::intptr_t> Data(5000);
    for (std::size_t I = 0; I < Data.size(); ++I)
        Data[I] = static_cast<std::intptr_t>(I);
    std::shuffle(Data.begin(), Data.end(), std::mt19937(7));
    TZQSortedList L;
    for (auto V : Data)
        L.Add(It(V));
    std::sort(Data.begin(), Data.end());
    EXPECT_EQ(Values(L), Data);
}

TEST_F(ListTest, RegisterErrorsOnlyForTheAbstractList) {
    TZQList::Class.RegisterErrors();
    TZQSortedList::Class.RegisterErrors();
    EXPECT_TRUE(ErrorMessages.empty());
    TZQCustomList::Class.RegisterErrors();
    ASSERT_EQ(ErrorMessages.size(), 1u);
    EXPECT_EQ(ErrorMessages[0].Key, "TZQCustomList_IndexOutOfBounds");
    EXPECT_EQ(ErrorMessages[0].Text, "(error) Index out of bounds (%p1)");
}

} // namespace
} // namespace zq

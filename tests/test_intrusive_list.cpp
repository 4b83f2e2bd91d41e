#include "platform/intrusive_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bw {
namespace {

// Every element counts its deletion, so a test sees what the list freed and what it handed back.
struct Deaths {
    std::vector<int> ids;
};

struct Single {
    int id = 0;
    Deaths* deaths = nullptr;
    Single* next = nullptr;
    ~Single() { deaths->ids.push_back(id); }
};

struct Double {
    int id = 0;
    Deaths* deaths = nullptr;
    Double* prev = nullptr;
    Double* next = nullptr;
    ~Double() { deaths->ids.push_back(id); }
};

// Walks the links by hand, both ways when there are two, and checks them against the list's ends
// and count: a fault in any link or in the tail shows here.
template <class T>
std::vector<int> Ids(const IntrusiveList<T>& list) {
    std::vector<int> ids;
    const T* last = nullptr;
    for (const T* x = list.First(); x; x = x->next) {
        if constexpr (requires { x->prev; }) {
            EXPECT_EQ(x->prev, last) << "prev of " << x->id;
        }
        ids.push_back(x->id);
        last = x;
    }
    EXPECT_EQ(list.Last(), last);
    EXPECT_EQ(list.Count(), static_cast<int>(ids.size()));
    EXPECT_EQ(list.Empty(), ids.empty());
    return ids;
}

template <class T>
void Fill(IntrusiveList<T>& list, Deaths& deaths, int n) {
    for (int i = 1; i <= n; ++i) list.PushBack(new T{.id = i, .deaths = &deaths});
}

template <class T>
class IntrusiveListTest : public ::testing::Test {};
using Kinds = ::testing::Types<Single, Double>;
TYPED_TEST_SUITE(IntrusiveListTest, Kinds);

TYPED_TEST(IntrusiveListTest, AppendKeepsOrderAndTheTail) {
    Deaths deaths;
    IntrusiveList<TypeParam> list;
    EXPECT_EQ(Ids(list), std::vector<int>{});
    Fill(list, deaths, 3);
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3}));
    // An element handed back may be appended again, and goes to the end.
    TypeParam* first = list.PopFront();
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->next, nullptr);
    list.PushBack(first);
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(deaths.ids.empty());
}

// Erasing while iterating, by a table of which elements go: the first, the middle, the last, runs
// of neighbours, all and none. The survivors keep their order, the ends and the count stay right,
// and each removed element is deleted exactly once, in the order it was passed.
TYPED_TEST(IntrusiveListTest, EraseWhileIteratingKeepsTheRest) {
    struct Case {
        const char* what;
        std::vector<bool> drop;
    };
    const Case cases[] = {
        {"none", {false, false, false, false}},  {"first", {true, false, false, false}},
        {"middle", {false, true, false, false}}, {"last", {false, false, false, true}},
        {"neighbours", {false, true, true, false}}, {"first two", {true, true, false, false}},
        {"last two", {false, false, true, true}},  {"every other", {true, false, true, false}},
        {"all", {true, true, true, true}},        {"only one, dropped", {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Deaths deaths;
        IntrusiveList<TypeParam> list;
        Fill(list, deaths, static_cast<int>(c.drop.size()));
        std::vector<int> visited, kept, dropped;
        for (auto it = list.begin(); it != list.end(); ++it) {
            const int id = (*it)->id;
            visited.push_back(id);
            if (c.drop[static_cast<std::size_t>(id - 1)]) {
                list.Erase(it);
                dropped.push_back(id);
            } else {
                kept.push_back(id);
            }
        }
        EXPECT_EQ(visited.size(), c.drop.size());
        EXPECT_EQ(deaths.ids, dropped);
        EXPECT_EQ(Ids(list), kept);
        // The list still appends after its new last element.
        list.PushBack(new TypeParam{.id = 99, .deaths = &deaths});
        kept.push_back(99);
        EXPECT_EQ(Ids(list), kept);
    }
}

// The loop body may also take the current element out by pointer, as game code does when a
// module other than the loop's owner removes it (a shot that joins a train).
TYPED_TEST(IntrusiveListTest, UnlinkByPointerDuringARangeLoop) {
    Deaths deaths;
    IntrusiveList<TypeParam> list;
    Fill(list, deaths, 5);
    std::vector<TypeParam*> taken;
    std::vector<int> visited;
    for (TypeParam* x : list) {
        visited.push_back(x->id);
        if (x->id % 2 == 1) taken.push_back(list.Unlink(x));
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 4}));
    EXPECT_TRUE(deaths.ids.empty());  // unlinked, not deleted: the caller owns them
    for (TypeParam* x : taken) {
        EXPECT_EQ(x->next, nullptr);
        delete x;
    }
    EXPECT_EQ(deaths.ids, (std::vector<int>{1, 3, 5}));
}

TYPED_TEST(IntrusiveListTest, ClearAndDestructionDeleteFirstToLast) {
    Deaths deaths;
    {
        IntrusiveList<TypeParam> list;
        Fill(list, deaths, 3);
        list.Clear();
        EXPECT_EQ(Ids(list), std::vector<int>{});
        EXPECT_EQ(deaths.ids, (std::vector<int>{1, 2, 3}));
        list.Clear();  // nothing left: nothing happens
        Fill(list, deaths, 2);
    }
    EXPECT_EQ(deaths.ids, (std::vector<int>{1, 2, 3, 1, 2}));
}

TYPED_TEST(IntrusiveListTest, EraseByPointerAnywhere) {
    for (int victim = 1; victim <= 3; ++victim) {
        SCOPED_TRACE(victim);
        Deaths deaths;
        IntrusiveList<TypeParam> list;
        Fill(list, deaths, 3);
        TypeParam* x = list.First();
        while (x->id != victim) x = x->next;
        list.Erase(x);
        EXPECT_EQ(deaths.ids, std::vector<int>{victim});
        std::vector<int> rest{1, 2, 3};
        rest.erase(rest.begin() + (victim - 1));
        EXPECT_EQ(Ids(list), rest);
        for (int id : rest) {
            TypeParam* front = list.PopFront();  // handed back: freed here
            EXPECT_EQ(front->id, id);
            delete front;
        }
        EXPECT_EQ(list.PopFront(), nullptr);
        EXPECT_EQ(Ids(list), std::vector<int>{});
        deaths.ids.clear();
    }
}

}  // namespace
}  // namespace bw

#include <gtest/gtest.h>
#include <limits>

#include "Brackwater/Utility/CyclingList.h"

using Brackwater::Utility::CyclingList;

TEST(CyclingList, ElementsWrapModuloTheCount) {
    CyclingList<char> list(std::vector<char>{'a', 'b', 'c'});
    struct Case {
        int index;
        char expected;
    };
    for (Case c : {Case{0, 'a'}, Case{2, 'c'}, Case{3, 'a'}, Case{7, 'b'}, Case{-1, 'c'}})
        EXPECT_EQ(list.GetElement(c.index), c.expected) << c.index;
    EXPECT_EQ(list.Index(), 0) << "GetElement leaves the index alone";
    EXPECT_EQ(list.GetCurrentElement(), 'a');
    EXPECT_EQ(list.GetNextElement(), 'b');
    list.IncrementIndex();
    list.IncrementIndex();
    EXPECT_EQ(list.GetCurrentElement(), 'a');
    EXPECT_EQ(list.Index(), 3);
}

TEST(CyclingList, TheIndexStopsAtTheLargestInt) {
    CyclingList<char> list(std::vector<char>{'a', 'b', 'c'});
    list.SetIndex(std::numeric_limits<int>::max() - 1);
    list.IncrementIndex();
    EXPECT_EQ(list.Index(), std::numeric_limits<int>::max());
    EXPECT_EQ(list.GetNextElement(), 'b'); // 2147483647 % 3
    EXPECT_EQ(list.Index(), std::numeric_limits<int>::max());
}

TEST(CyclingList, AddCopiesRemoveTakesTheFirstEqual) {
    std::vector<int> source{1, 2, 1};
    CyclingList<int> list(source);
    source.push_back(9);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.GetElement(0), 2);
    EXPECT_EQ(list.GetElement(1), 1);
    EXPECT_FALSE(list.Remove(5));
    list.Add(7);
    EXPECT_EQ(list.GetElement(2), 7);
}

TEST(CyclingList, NegativeIndexRefusedAndEmptyReadThrows) {
    CyclingList<int> list(std::vector<int>{1, 2});
    list.SetIndex(1);
    try {
        list.SetIndex(-1);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Index cannot be lower than zero");
    }
    EXPECT_EQ(list.Index(), 1);
    CyclingList<int> empty;
    EXPECT_THROW(empty.GetElement(0), std::out_of_range);
}

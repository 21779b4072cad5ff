#include "app/model/ColorSequence.h"

#include <gtest/gtest.h>

TEST(ColorSequence, StartsBlackAndFollowsTheGenerator) {
    TColorSequence colors;
    const TColor expected[] = {0, 526468, 14445996, 3398744, 4578859};
    for (TColor c : expected)
        EXPECT_EQ(colors.Next(), c);
    // Every value is a colour of 24 bits, also far into the sequence.
    for (int i = 0; i < 100000; ++i)
        ASSERT_LE(colors.Next(), 0xFFFFFFu);
}

TEST(ColorSequence, TwoSequencesGiveTheSameColours) {
    TColorSequence a, b;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Next(), b.Next());
}

TEST(SelectionAfterDelete, KeepsThePlaceOrTakesTheLineAbove) {
    struct Case {
        int I, NewCount, Selected;
    };
    const Case cases[] = {
        {0, 2, 0},  // first of three
        {1, 2, 1},  // middle of three
        {2, 2, 1},  // last of three: the one above
        {0, 0, -1}, // the only line: none
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionAfterDelete(c.I, c.NewCount), c.Selected) << c.I << " " << c.NewCount;
}

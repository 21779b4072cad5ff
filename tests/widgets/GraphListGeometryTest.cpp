#include "widgets/GraphListGeometry.h"

#include <gtest/gtest.h>

TEST(GraphListGeometry, ItemValueBits) {
    struct Case {
        TColor Color;
        bool Visible;
        uint32_t Value;
    };
    const Case cases[] = {
        {0x0000FF, true, 0x40000FF},
        {0x0000FF, false, 0x00000FF},
        {0x3FFFFFF, false, 0x3FFFFFF},
        // Colour bits from 26 up never pass for the visibility.
        {0x4000000, false, 0},
        {0xFFFFFFFF, true, 0x7FFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ItemValueOf(c.Color, c.Visible), c.Value) << c.Color;
        EXPECT_EQ(ItemVisible(c.Value), c.Visible);
        EXPECT_EQ(ItemColor(c.Value), c.Color & ivColorMask);
    }
}

TEST(GraphListGeometry, PartsOfAnItemOfHeight17) {
    EXPECT_EQ(CheckBoxOffset(17), 2);
    EXPECT_EQ(CheckBoxOffset(16), 1);
    EXPECT_EQ(CheckBoxOffset(13), 0);

    const TRect item = MakeRect(0, 17, 150, 34);
    const TRect inner = ItemInnerRect(item);
    EXPECT_EQ(inner, MakeRect(2, 18, 148, 33));
    const TItemParts parts = ItemParts(inner, 17, true);
    EXPECT_EQ(parts.CheckBox, MakeRect(3, 20, 14, 31));
    EXPECT_EQ(parts.Swatch, MakeRect(19, 20, 30, 31));
    EXPECT_EQ(parts.Text, MakeRect(35, 18, 148, 33));
    const TItemParts plain = ItemParts(inner, 17, false);
    EXPECT_TRUE(plain.CheckBox.Empty());
    EXPECT_EQ(plain.Swatch, MakeRect(3, 20, 14, 31));
    EXPECT_EQ(plain.Text.Left, 19);

    // The hit square spans 16 pixels from the item's left edge + 1 and leaves out the top and
    // bottom rows of the item.
    const TRect hit = HitSquare(item);
    EXPECT_EQ(hit, MakeRect(1, 18, 17, 33));
    EXPECT_EQ(hit.Width(), 16);
}

TEST(GraphListGeometry, ItemsByPositionAndRectangles) {
    TListGeometry g;
    g.ClientWidth = 100;
    g.ClientHeight = 60; // three whole items and a part of a fourth
    g.ItemHeight = 17;
    g.Count = 10;
    g.TopIndex = 0;
    EXPECT_EQ(g.PageSize(), 3);
    EXPECT_EQ(g.MaxTopIndex(), 7);

    struct Case {
        int Top, X, Y;
        bool Exact;
        int Index;
    };
    const Case cases[] = {
        {0, 0, 0, true, 0},     {0, 99, 16, true, 0},
        {0, 5, 17, true, 1},    {0, 5, 59, true, 3},  // the part-shown item counts
        {0, 5, 60, true, -1},                         // below the client area
        {0, -1, 5, false, -1},                        // left of it
        {0, 100, 5, false, -1},                       // right of it (the scroll bar's place)
        {5, 5, 0, true, 5},     {7, 5, 59, true, -1}, // no item there
        {7, 5, 59, false, 10},                        // ... unless not exact: the count
    };
    for (const Case& c : cases) {
        g.TopIndex = c.Top;
        EXPECT_EQ(g.ItemAtPos(c.X, c.Y, c.Exact), c.Index) << c.Top << " " << c.X << "," << c.Y;
    }

    g.TopIndex = 2;
    EXPECT_EQ(g.ItemRect(2), MakeRect(0, 0, 100, 17));
    EXPECT_EQ(g.ItemRect(0), MakeRect(0, -34, 100, -17));
    EXPECT_EQ(g.ItemRect(10), MakeRect(0, 136, 100, 153)); // under the last item
    EXPECT_TRUE(g.ItemRect(11).Empty());
    EXPECT_TRUE(g.ItemRect(-1).Empty());

    struct Show {
        int Top, Index, NewTop;
    };
    const Show shows[] = {{2, 3, 2}, {2, 0, 0}, {2, 5, 3}, {0, 9, 7}, {9, 4, 4}, {5, -1, 5}};
    for (const Show& s : shows) {
        g.TopIndex = s.Top;
        EXPECT_EQ(g.TopIndexShowing(s.Index), s.NewTop) << s.Top << " " << s.Index;
    }
}

/*
 * Checks that MulDiv rounds a scaled integer to the nearest value, and that InputBoxLayout turns
 * an average letter size into fixed pixel rectangles for the dialog. Each expected number can be
 * traced to a constant scaled by the letter width over 4 or the letter height over 8.
 */
#include "widgets/InputBoxLayout.h"

#include <gtest/gtest.h>

namespace {

struct TMulDivCase {
    int A, B, C, Expected;
};

// The table fixes the rounding rule: fractions go to the nearest integer, and exact halves go away
// from zero whatever the signs, so 38*-5/-4 = 47.5 gives 48 and -38*5/4 gives -48. A zero divisor
// gives -1 rather than a division fault.
TEST(MulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    const TMulDivCase cases[] = {
        {63, 13, 8, 102},                // 102.375
        {19, 13, 8, 31},                 // 30.875
        {38, 5, 4, 48},                  // 47.5 rounds up
        {-38, 5, 4, -48},                // -47.5 rounds away from zero
        {38, -5, -4, 48},                // both signs negative
        {1, 1, 3, 0},                    // 0.333
        {2, 1, 3, 1},                    // 0.667
        {-1, 1, 2, -1},                  // -0.5
        {0, 7, 3, 0},     {7, 3, 0, -1}, // no divisor
    };
    for (const TMulDivCase& c : cases) {
        EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << "*" << c.B << "/" << c.C;
    }
    // The product 6e9 needs 64 bits; the quotient fits in 32.
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
}

// With a 6 by 13 letter, OK's left edge is 38*6/4 = 57 and its width is 50*6/4 = 75, and Cancel's
// left edge is 92*6/4 = 138. The button top is 41*13/8 = 66.625, which becomes 67, and the button
// height is 14*13/8 = 22.75, which becomes 23.
TEST(InputBoxLayout, AverageLetterOfSixByThirteen) {
    const TInputBoxLayout layout = InputBoxLayout(6, 13);
    EXPECT_EQ(layout.ClientWidth, 270);  // 180 * 6 / 4
    EXPECT_EQ(layout.ClientHeight, 102); // 63 * 13 / 8 = 102.375
    EXPECT_EQ(layout.Prompt, (TBoxRect{12, 13, 0, 0}));
    EXPECT_EQ(layout.Edit, (TBoxRect{12, 31, 246, 0}));     // 19 * 13 / 8 = 30.875
    EXPECT_EQ(layout.OkButton, (TBoxRect{57, 67, 75, 23})); // 66.625, 22.75
    EXPECT_EQ(layout.CancelButton, (TBoxRect{138, 67, 75, 23}));
}

TEST(InputBoxLayout, HalvesRoundUp) {
    // 5 wide, 4 high: 38*5/4 = 47.5, 50*5/4 = 62.5, 63*4/8 = 31.5, 41*4/8 = 20.5, 19*4/8 = 9.5.
    const TInputBoxLayout layout = InputBoxLayout(5, 4);
    EXPECT_EQ(layout.ClientWidth, 225);
    EXPECT_EQ(layout.ClientHeight, 32);
    EXPECT_EQ(layout.Prompt, (TBoxRect{10, 4, 0, 0}));
    EXPECT_EQ(layout.Edit, (TBoxRect{10, 10, 205, 0}));
    EXPECT_EQ(layout.OkButton, (TBoxRect{48, 21, 63, 7}));
    EXPECT_EQ(layout.CancelButton, (TBoxRect{115, 21, 63, 7}));
}

} // namespace

#include "widgets/PlacementText.h"

#include <gtest/gtest.h>

namespace {

const TBoundsRect Default{11, 22, 33, 44};

struct TParseCase {
    const char* Text;
    TBoundsRect Expected;
};

TEST(ParseBoundsRect, Cases) {
    const TParseCase cases[] = {
        {"[10,20,300,400]", {10, 20, 300, 400}},
        {"[10,20]", {10, 22, 33, 44}},            // the top field has no "," after it
        {"[10, x ,300,400]", {10, 22, 300, 400}}, // a field that does not read keeps its value
        {"", Default},
        {"[]", Default},
        {"[10,20,30,40", {11, 20, 30, 40}}, // no closing bracket: "[10" does not read
        {"10,20,30,40", {10, 20, 30, 40}},
        {"12345678901,5,6,7", {1234567890, 5, 6, 7}}, // cut to 10 characters
        {"9999999999,5,6,7", {11, 5, 6, 7}},          // beyond int
        {"[-5,+7,  30 ,\t40 ]", {-5, 7, 30, 40}},
        {"[10,20,30]", {10, 20, 33, 44}},  // the right field has no ","
        {"[10,20,30,]", {10, 20, 30, 44}}, // empty bottom
        {"[1,2,3,4,5]", {1, 2, 3, 44}},    // "4,5" is no integer
        {"[+-1,--2,1e3,0x10]", Default},   // signs doubled, exponents, hexadecimal
        {"[", Default},
        {",,,", Default},
        {"[-2147483648,2147483647,0,0]", {-214748364, 2147483647, 0, 0}}, // cut to 10
    };
    for (const TParseCase& c : cases)
        EXPECT_EQ(ParseBoundsRect(c.Text, Default), c.Expected) << '"' << c.Text << '"';
}

TEST(BoundsRectText, WritesAndReadsBack) {
    const TBoundsRect rects[] = {{3, 3, 725, 510}, {-1200, -5, -10, 700}, {0, 0, 0, 0}};
    EXPECT_EQ(BoundsRectText(rects[0]), "[3,3,725,510]");
    EXPECT_EQ(BoundsRectText(rects[1]), "[-1200,-5,-10,700]");
    for (const TBoundsRect& r : rects)
        EXPECT_EQ(ParseBoundsRect(BoundsRectText(r), Default), r);
}

} // namespace

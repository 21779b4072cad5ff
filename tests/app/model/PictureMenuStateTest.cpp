/*
 * Tests the functions behind the picture menu. ToggleTag returns new picture settings with one
 * part flipped and TagHint gives the action a tag's next click would take. ToggleWhiteBackground
 * switches the background colour and switches it back. FracPartFromAnswer turns a typed digit
 * count into a number of decimals or throws, and the filter functions map a save-dialog filter
 * index to a picture kind and a suffix. Every call returns fresh settings that the test assigns
 * back, so sequences of clicks are chains of calls.
 */
#include "app/model/PictureMenuState.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TToggleCase {
    std::vector<int> Clicks;
    uint8_t Bits;
    bool NumbVert;
    bool NumbHoriz;
    const char* LastHint;
};

class PictureMenuToggles : public testing::TestWithParam<TToggleCase> {};

// Each click's result feeds the next; the hint is checked only for the last click's tag, against
// the state the whole sequence leaves.
TEST_P(PictureMenuToggles, SetOnlyTheirOwnParts) {
    const TToggleCase& c = GetParam();
    TPictureSettings settings;
    for (int tag : c.Clicks)
        settings = ToggleTag(settings, tag);
    EXPECT_EQ(settings.GridStyle.Bits, c.Bits);
    EXPECT_EQ(settings.NumbVert, c.NumbVert);
    EXPECT_EQ(settings.NumbHoriz, c.NumbHoriz);
    EXPECT_EQ(TagHint(settings, c.Clicks.back()), QString::fromUtf8(c.LastHint));
}

// From the default 0b1111, ptGrid clears the upper two bits and ptAxis the lower two, so toggling
// both leaves 0b0000. The number toggles flip only their own flags and leave the bits alone.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PictureMenuToggles,
    testing::Values(
        // hiding the grid keeps the axes, hiding the axes keeps the grid
        TToggleCase{{ptGrid}, 0b0011, true, true, "|Показать сетку"},
        TToggleCase{{ptAxis}, 0b1100, true, true, "|Показать оси"},
        TToggleCase{{ptAxis, ptGrid}, 0b0000, true, true, "|Показать сетку"},
        TToggleCase{{ptAxis, ptGrid, ptAxis}, 0b0011, true, true, "|Скрыть оси"},
        TToggleCase{{ptNumbVert}, 0b1111, false, true, "|Показать числа по вертикали"},
        TToggleCase{{ptNumbHoriz}, 0b1111, true, false, "|Показать числа по горизонтали"},
        TToggleCase{
            {ptNumbHoriz, ptNumbHoriz}, 0b1111, true, true, "|Скрыть числа по горизонтали"}));

TEST(PictureMenuState, GridPairLeavesTheOtherPairAsTheGraphHadIt) {
    TPictureSettings settings;
    // With 0b1101 the grid toggle clears the upper pair and keeps the lower pair as 01, not reset
    // to 11.
    settings.GridStyle = TGridStyles{0b1101};                      // the x axis and the grid
    EXPECT_EQ(ToggleTag(settings, ptGrid).GridStyle.Bits, 0b0001); // only the x axis drawn
    settings.GridStyle = TGridStyles{0b0110};
    EXPECT_EQ(ToggleTag(settings, ptNumbVert).GridStyle.Bits, 0b0110);
    // Only the settings decide: other tags change nothing.
    EXPECT_TRUE(ToggleTag(settings, 3) == settings);
}

TEST(PictureMenuState, WhiteBackgroundTwiceRestoresTheFormColour) {
    TPictureSettings settings;
    // The default colour is not the white one, so a second toggle must bring this exact value
    // back.
    EXPECT_EQ(settings.ColorBg, 14739688u);
    EXPECT_FALSE(WhiteBackground(settings));
    settings = ToggleWhiteBackground(settings);
    EXPECT_EQ(settings.ColorBg, 16777215u);
    EXPECT_TRUE(WhiteBackground(settings));
    settings = ToggleWhiteBackground(settings);
    EXPECT_EQ(settings.ColorBg, 14739688u);
}

TEST(PictureMenuState, DecimalsAnswer) {
    struct Case {
        const char* Answer;
        std::optional<int> Decimals;
    };
    // An answer n from 1 to 9 gives n - 1 decimals, so "3" gives 2; surrounding spaces and a
    // leading '+' are accepted. Integers outside that range, such as "0", "10" and "-3", give an
    // empty result rather than an error.
    const Case cases[] = {{"3", 2},  {" 3 ", 2}, {"1", 0},   {"9", 8},
                          {"0", {}}, {"10", {}}, {"-3", {}}, {"+4", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        EXPECT_EQ(FracPartFromAnswer(QString::fromUtf8(c.Answer)), c.Decimals);
    }
    // no integer, or one beyond int
    for (const char* text :
         {"abc", "", "3.0", "3,5", "0x10", "- 3", "3 4", "٣", "99999999999999"}) {
        SCOPED_TRACE(text);
        // The call must throw; reaching ADD_FAILURE means it did not.
        try {
            FracPartFromAnswer(QString::fromUtf8(text));
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find("не является целым числом"), std::string::npos);
            EXPECT_NE(e.Message.find(text), std::string::npos);
        }
    }
}

TEST(PictureMenuState, FilterIndexGivesTheKind) {
    const QStringList filters = PictureFileFilters();
    ASSERT_EQ(filters.size(), 7);
    EXPECT_EQ(filters[4], QStringLiteral("Рисунок в формате PNG (*.png)"));
    EXPECT_EQ(filters[6], QStringLiteral("Документ PDF (*.pdf)"));
    // Filter indices are counted from 1: index 5 is filters[4], the PNG filter. Indices 1 and 2
    // both give kind 0, and 0 and 8, outside the list, also give 0.
    const int kinds[] = {0, 0, 0, 1, 2, 3, 4, 5, 0};
    for (int index = 0; index <= 8; ++index)
        EXPECT_EQ(PictureKindOfFilter(index), kinds[index]) << index;
    EXPECT_EQ(PictureSuffixOfFilter(1), QStringLiteral("bmp"));
    EXPECT_EQ(PictureSuffixOfFilter(5), QStringLiteral("png"));
    EXPECT_EQ(PictureSuffixOfFilter(7), QStringLiteral("pdf"));
}

} // namespace

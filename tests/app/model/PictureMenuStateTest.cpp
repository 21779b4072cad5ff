#include "app/model/PictureMenuState.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The graph's styles and numbers as the menu handlers leave them after each click.
struct TGraphSide {
    TGridStyles Styles = AllGridStyles;
    bool NumbVert = true;
    bool NumbHoriz = true;
};

void Click(TPictureMenuState& menu, TGraphSide& graph, int tag) {
    menu.Toggle(tag);
    graph.Styles = menu.ApplyGrid(tag, graph.Styles);
    if (tag == ptNumbVert) graph.NumbVert = menu.NumbVert;
    if (tag == ptNumbHoriz) graph.NumbHoriz = menu.NumbHoriz;
}

struct TToggleCase {
    std::vector<int> Clicks;
    uint8_t Bits;
    bool NumbVert;
    bool NumbHoriz;
    const char* LastHint;
};

class PictureMenuToggles : public testing::TestWithParam<TToggleCase> {};

TEST_P(PictureMenuToggles, SetOnlyTheirOwnParts) {
    const TToggleCase& c = GetParam();
    TPictureMenuState menu;
    TGraphSide graph;
    for (int tag : c.Clicks)
        Click(menu, graph, tag);
    EXPECT_EQ(graph.Styles.Bits, c.Bits);
    EXPECT_EQ(graph.NumbVert, c.NumbVert);
    EXPECT_EQ(graph.NumbHoriz, c.NumbHoriz);
    EXPECT_EQ(menu.ItemHint(c.Clicks.back()), QString::fromUtf8(c.LastHint));
}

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
    TPictureMenuState menu;
    menu.Toggle(ptGrid);
    EXPECT_EQ(menu.ApplyGrid(ptGrid, TGridStyles{0b0001}).Bits, 0b0001); // only x axis drawn
    EXPECT_EQ(menu.ApplyGrid(ptNumbVert, TGridStyles{0b0110}).Bits, 0b0110);
}

TEST(PictureMenuState, WhiteBackgroundTwiceRestoresTheFormColour) {
    TPictureMenuState menu;
    EXPECT_EQ(menu.Background(), 14739688u);
    menu.WhiteBg = !menu.WhiteBg;
    EXPECT_EQ(menu.Background(), 16777215u);
    menu.WhiteBg = !menu.WhiteBg;
    EXPECT_EQ(menu.Background(), 14739688u);
}

TEST(PictureMenuState, DecimalsAnswer) {
    struct Case {
        const char* Answer;
        std::optional<int> Decimals;
    };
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
    const int kinds[] = {0, 0, 0, 1, 2, 3, 4, 5, 0};
    for (int index = 0; index <= 8; ++index)
        EXPECT_EQ(PictureKindOfFilter(index), kinds[index]) << index;
    EXPECT_EQ(PictureSuffixOfFilter(1), QStringLiteral("bmp"));
    EXPECT_EQ(PictureSuffixOfFilter(5), QStringLiteral("png"));
    EXPECT_EQ(PictureSuffixOfFilter(7), QStringLiteral("pdf"));
}

} // namespace

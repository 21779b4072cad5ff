/*
 * Covers TFunction, a formula with a second Y formula, a parametric flag, colour, visibility,
 * caption and a t range, and TSeries, a bounded list of functions that forwards their changes.
 * Formula setters keep the typed text and also prepare a cleaned text, whose handling of commas
 * depends on the current decimal separator. Notifications are counted through OnChange callbacks
 * that receive the sender. TSeriesUpdate brackets hold changes back and fire once at the outermost
 * end, and only if something changed.
 */
#include "graph/model/Series.h"

#include "platform/core/Exception.h"
#include "tests/graph/model/SeparatorGuard.h"

#include <gtest/gtest.h>

namespace {

// The separator in force, the text as typed and the expected prepared text.
struct CleanCase {
    char Separator;
    std::string Typed;
    std::string Prepared;
};

class FormulaCleaning : public testing::TestWithParam<CleanCase> {};

// Index 0 sets the main formula and 1 the Y formula; the "-t" suffix shows that the Y text is
// cleaned the same way.
TEST_P(FormulaCleaning, KeepsTypedTextAndPreparesCleanedText) {
    SeparatorGuard guard(GetParam().Separator);
    TFunction f;
    f.SetFormula(0, GetParam().Typed);
    f.SetFormula(1, GetParam().Typed + "-t");
    EXPECT_EQ(f.Formula(), GetParam().Typed);
    EXPECT_EQ(f.Prepared(), GetParam().Prepared);
    EXPECT_EQ(f.FormulaY(), GetParam().Typed + "-t");
    EXPECT_EQ(f.PreparedY(), GetParam().Prepared + "-t");
}

// With the comma separator "1,5" becomes "1.5"; with the point, commas stay. Blanks, tabs, colons,
// brackets, braces and bytes above 127 are dropped, while semicolons, underscores, carets and
// arithmetic stay.
INSTANTIATE_TEST_SUITE_P(Cases, FormulaCleaning,
                         testing::Values(CleanCase{',', "sin (x) + 1,5", "sin(x)+1.5"},
                                         CleanCase{'.', "sin (x) + 1,5", "sin(x)+1,5"},
                                         CleanCase{',', "log(2;8)", "log(2;8)"},
                                         CleanCase{'.', "x²+ж", "x+"}, // UTF-8 bytes above 127 go
                                         CleanCase{'.', "\tx:[y]={z}\n",
                                                   "xyz"}, // as do other punctuation and blanks
                                         CleanCase{'.', "A_b^2/(3*4)", "A_b^2/(3*4)"}));

TEST(Function, DefaultsAreAnEmptyRedVisibleOrdinaryFunction) {
    TFunction f;
    EXPECT_EQ(f.Formula(), "");
    EXPECT_EQ(f.Prepared(), "");
    EXPECT_FALSE(f.Parametric());
    // 255 is the default colour, the same value the next test sets back with clRed.
    EXPECT_EQ(f.Color(), 255u);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ParamFunc().PointCount, 200);
    EXPECT_EQ(f.ParamFunc().MinT, 0);
    EXPECT_EQ(f.ParamFunc().MaxT, 0);
}

TEST(Function, FormulaNotifiesAlwaysOtherSettersOnlyOnChange) {
    TFunction f;
    int fired = 0;
    f.OnChange = [&](TFunction& sender) {
        EXPECT_EQ(&sender, &f);
        ++fired;
    };
    // SetFormula notifies even for an unchanged text, and also for index 2, which stores nothing.
    f.SetFormula(0, "x");
    f.SetFormula(0, "x");
    EXPECT_EQ(fired, 2);
    f.SetFormula(2, "ignored");
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(f.Formula(), "x");
    EXPECT_EQ(f.FormulaY(), "");

    fired = 0;
    // The other setters notify only on a real change: four distinct values give 4.
    f.SetColor(clBlack);
    f.SetColor(clBlack);
    f.SetVisible(false);
    f.SetVisible(false);
    f.SetParametric(true);
    f.SetParametric(true);
    f.SetCaption("круг");
    f.SetCaption("круг");
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(f.Caption(), "круг");
    f.SetColor(clRed); // back to the default value is a change too
    EXPECT_EQ(fired, 5);
}

// Revision grows by one per notification. Setting the stored triple is no change, while a triple
// differing in all three fields is one notification. The order is PointCount, MinT, MaxT.
TEST(Function, TheTRangeNotifiesOncePerChangeBitForBit) {
    TFunction f;
    int fired = 0;
    f.OnChange = [&](TFunction&) { ++fired; };
    const uint64_t start = f.Revision();
    f.SetMinT(-1.5L);
    f.SetMinT(-1.5L);
    f.SetMaxT(6.25L);
    f.SetPointCount(400);
    f.SetPointCount(400);
    EXPECT_EQ(fired, 3);
    f.SetParamFunc(TParamFunc{400, -1.5L, 6.25L}); // the stored range
    EXPECT_EQ(fired, 3);
    f.SetParamFunc(TParamFunc{7, 0, 1}); // three fields, one change
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(f.ParamFunc(), (TParamFunc{7, 0, 1}));
    f.SetMinT(-0.0L); // -0 is another value than 0
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(f.Revision(), start + 5); // every notification counts
}

class SeriesTest : public testing::Test {
protected:
    void SetUp() override {
        // The callback also checks that the series passes itself as the sender.
        Series.OnChange = [this](TSeries& sender) {
            EXPECT_EQ(&sender, &Series);
            ++Fired;
        };
    }
    // Each Add and each SetFormula notifies, so n formulas fire 2n times; tests reset Fired
    // afterwards.
    void AddNamed(std::initializer_list<const char*> formulas) {
        for (const char* text : formulas)
            Series.Add().SetFormula(0, text);
    }

    TSeries Series;
    int Fired = 0;
};

TEST_F(SeriesTest, AddAppendsAndItemChangesReachTheSeries) {
    TFunction& f = Series.Add();
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(Series.Count(), 1);
    EXPECT_EQ(&Series.GetItem(0), &f);
    f.SetFormula(0, "x");
    f.SetColor(clSilver);
    // One notification from Add, then one each for the formula and the colour, reached through the
    // series.
    EXPECT_EQ(Fired, 3);
}

TEST_F(SeriesTest, BadIndicesRaiseAndLeaveTheSeries) {
    // An empty series has no valid index, so even 0 raises.
    for (int index : {-1, 0, 1})
        EXPECT_THROW(Series.GetItem(index), Exception);
    AddNamed({"x", "x^2"});
    Fired = 0;
    // A bad index raises a fixed message, notifies nothing and deletes nothing.
    for (int index : {-1, 2, 1000}) {
        try {
            Series.Delete(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Неправильный индекс!");
        }
        EXPECT_THROW(Series.GetItem(index), Exception);
    }
    EXPECT_EQ(Series.Count(), 2);
    EXPECT_EQ(Fired, 0);
}

TEST_F(SeriesTest, DeleteMovesTheRestForward) {
    AddNamed({"x", "x^2", "x^3"});
    Fired = 0;
    Series.Delete(0);
    EXPECT_EQ(Fired, 1);
    ASSERT_EQ(Series.Count(), 2);
    EXPECT_EQ(Series.GetItem(0).Formula(), "x^2");
    EXPECT_EQ(Series.GetItem(1).Formula(), "x^3");
}

// Clear notifies even when there is nothing to remove.
TEST_F(SeriesTest, ClearNotifiesEvenWhenEmpty) {
    Series.Clear();
    EXPECT_EQ(Fired, 1);
    AddNamed({"x", "x^2"});
    Fired = 0;
    Series.Clear();
    EXPECT_EQ(Fired, 1);
    EXPECT_EQ(Series.Count(), 0);
}

TEST_F(SeriesTest, AFullSeriesRefusesTheNextObject) {
    // Capacity bounds the series; the next Add raises SeriesFullMessage without notifying, and one
    // deletion frees a slot.
    for (int i = 0; i < TSeries::Capacity; ++i)
        Series.Add();
    Fired = 0;
    try {
        Series.Add();
        ADD_FAILURE() << "a full series accepted an object";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, SeriesFullMessage);
    }
    EXPECT_EQ(Series.Count(), TSeries::Capacity);
    EXPECT_EQ(Fired, 0);
    Series.Delete(0); // room again
    Series.Add();
    EXPECT_EQ(Series.Count(), TSeries::Capacity);
}

} // namespace

// Closing the inner bracket fires nothing, and changes made after it inside the outer bracket are
// still collected. An empty bracket fires nothing, while AddFunction's addition, formula and
// colour cost one notification.
TEST_F(SeriesTest, UpdateBracketsNotifyOnceAtTheOutermostEndAndOnlyForAChange) {
    {
        TSeriesUpdate outer(Series);
        {
            TSeriesUpdate inner(Series);
            AddNamed({"x", "x^2"});
        }
        EXPECT_EQ(Fired, 0);
        Series.GetItem(0).SetColor(clSilver);
    }
    EXPECT_EQ(Fired, 1);
    { TSeriesUpdate nothing(Series); }
    EXPECT_EQ(Fired, 1);
    AddFunction(Series, "sin(x)", clBlack);
    EXPECT_EQ(Fired, 2);
    EXPECT_EQ(Series.GetItem(2).Formula(), "sin(x)");
    EXPECT_EQ(Series.GetItem(2).Color(), clBlack);
}

// The view rectangle, its adjustment, the property notifications and the parameters.
#include "GraphTestSupport.h"

#include "expr/ExprTree.h"
#include "graph/GridSteps.h"
#include "graph/ViewArithmetic.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a graph whose plot area is 400 × 200 pixels, and a count of each of the graph's
// two signals.
class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph = MakeGraphWithPlot(400, 200);
        // Counts ViewChanged, so a test can tell a view set by a call from the render's silent
        // adjustment.
        QObject::connect(&*graph, &TGraph::ViewChanged, [this] { ++visChanges; });
        // Counts Changed, which picture settings and series changes emit, but plain stores and
        // values equal to the current ones do not.
        QObject::connect(&*graph, &TGraph::Changed, [this] { ++changes; });
    }

    std::unique_ptr<TGraph> graph;
    int visChanges = 0;
    int changes = 0;
};

// SetView stores reversed edges in order. A rectangle with zero width or height, or with an
// infinite or NaN edge, leaves the view and the ViewChanged count as they were.
TEST_F(GraphViewTest, SetViewOrdersEdgesAndIgnoresEmptyRectangles) {
    graph->SetView(MakeViewRect(10, 5, -10, -5));
    EXPECT_EQ(graph->View(), MakeViewRect(-10, -5, 10, 5));
    EXPECT_EQ(visChanges, 1);
    EXPECT_TRUE(graph->NeedsRender());
    // In turn: equal x edges, equal y edges, an infinite right edge and a NaN left edge.
    for (const TViewRect& ignored :
         {MakeViewRect(1, 0, 1, 5), MakeViewRect(0, 2, 5, 2),
          MakeViewRect(0, 0, std::numeric_limits<long double>::infinity(), 1),
          MakeViewRect(std::numeric_limits<long double>::quiet_NaN(), 0, 1, 1)}) {
        graph->SetView(ignored);
        EXPECT_EQ(graph->View(), MakeViewRect(-10, -5, 10, 5));
    }
    EXPECT_EQ(visChanges, 1);
}

// The default view is 20 × 20. With ratio 1 on a 400 × 200 plot area, y keeps 20 units over 200
// pixels, so x must span 40 units over 400 pixels and widens to −20..20 around its centre.
TEST_F(GraphViewTest, RenderWidensTheViewToTheAspectRatio) {
    graph->Render();
    EXPECT_EQ(graph->PlotRect().Width(), 400);
    EXPECT_EQ(graph->PlotRect().Height(), 200);
    EXPECT_EQ(graph->View(), MakeViewRect(-20, -10, 20, 10));
    EXPECT_EQ(visChanges, 0); // the render's adjustment is silent
    // Making the plot area narrower widens the y range instead of narrowing x.
    graph->resize(graph->width() - 200, graph->height());
    graph->Render();
    EXPECT_EQ(graph->View(), MakeViewRect(-20, -20, 20, 20));
    // Mapping between pixels and world on the new layout.
    const TRect& p = graph->PlotRect();
    // The plot area's left and top edges map to XMin and YMax, so world y grows upward on the
    // screen.
    EXPECT_EQ(graph->PixelToWorldX(p.Left), -20);
    EXPECT_EQ(graph->PixelToWorldY(p.Top), 20);
    EXPECT_EQ(graph->WorldToPixel(20, -20), QPoint(p.Right, p.Bottom));
    // 200 pixels over 40 units is 5 pixels per unit, so the origin, 20 units from the left and top
    // edges, lies 100 pixels in.
    EXPECT_EQ(graph->WorldToPixel(0, 0), QPoint(p.Left + 100, p.Top + 100));
}

// Without the aspect step (false), AdjustViewRect brings the width into range and scales the
// height by the same factor about the same centre. Here a width of 1e-9 is raised to 1e-8 and a
// width of 4e6 is cut to 1e6.
TEST(ViewArithmeticTest, LimitsKeepTheCentreAndTheRatio) {
    struct Case {
        TViewRect In, Out;
    };
    for (const Case& c : {
             // 1e-9 × 2e-9 grows to 1e-8 × 2e-8.
             Case{MakeViewRect(1 - 0.5e-9L, 2 - 1e-9L, 1 + 0.5e-9L, 2 + 1e-9L),
                  MakeViewRect(1 - 0.5e-8L, 2 - 1e-8L, 1 + 0.5e-8L, 2 + 1e-8L)},
             // 4e6 × 2e6 shrinks to 1e6 × 5e5.
             Case{MakeViewRect(-2e6L, -1e6L, 2e6L, 1e6L),
                  MakeViewRect(-5e5L, -2.5e5L, 5e5L, 2.5e5L)},
             // Within the limits nothing changes.
             Case{MakeViewRect(-3, 1, 5, 2), MakeViewRect(-3, 1, 5, 2)},
         }) {
        TViewRect r = c.In;
        AdjustViewRect(r, 100, 100, false, 1);
        // The x edges must match to 1e-15. The y range is checked only through its span ratio and
        // its centre, to 1e-9.
        EXPECT_NEAR(static_cast<double>(r.XMin), static_cast<double>(c.Out.XMin), 1e-15);
        EXPECT_NEAR(static_cast<double>(r.XMax), static_cast<double>(c.Out.XMax), 1e-15);
        EXPECT_NEAR(static_cast<double>((r.YMax - r.YMin) / (c.Out.YMax - c.Out.YMin)), 1.0, 1e-9);
        EXPECT_NEAR(static_cast<double>((r.YMax + r.YMin) / 2),
                    static_cast<double>((c.Out.YMax + c.Out.YMin) / 2), 1e-9);
    }
}

// With the aspect step on, x span / y span must equal Aspect × PlotW / PlotH, and the side that is
// too short grows about its centre. For example, 100 × 100 with Aspect 2 turns a 4 × 4 view into 8
// × 4 (x −2..6).
TEST(ViewArithmeticTest, AspectStepWidensOnlyTheShorterSide) {
    struct Case {
        long double PlotW, PlotH, Aspect;
        TViewRect In, Out;
    };
    for (const Case& c : {
             // The 200 × 400 case needs x to be only 10 wide, which is less than its 20, so y
             // grows instead: to 20 × 400 / 200 = 40.
             Case{400, 200, 1, MakeViewRect(-10, -10, 10, 10), MakeViewRect(-20, -10, 20, 10)},
             Case{200, 400, 1, MakeViewRect(-10, -10, 10, 10), MakeViewRect(-10, -20, 10, 20)},
             Case{100, 100, 2, MakeViewRect(0, 0, 4, 4), MakeViewRect(-2, 0, 6, 4)},
             Case{100, 100, 2, MakeViewRect(0, 0, 1, 1), MakeViewRect(-0.5L, 0, 1.5L, 1)},
             // No plot area yet, or a ratio that is not positive: the view stays.
             Case{0, 0, 1, MakeViewRect(-1, -2, 1, 2), MakeViewRect(-1, -2, 1, 2)},
             Case{100, 50, -1, MakeViewRect(-1, -2, 1, 2), MakeViewRect(-1, -2, 1, 2)},
         }) {
        TViewRect r = c.In;
        // In the last two cases a zero plot size or a negative ratio returns before any change.
        AdjustViewRect(r, c.PlotW, c.PlotH, true, c.Aspect);
        EXPECT_EQ(r, c.Out);
    }
}

// HorizontalGridStep and NumberStepX map an int64 scale to the y and x grid steps.
TEST(GridStepsTest, StepsFollowTheSpacingOfTextAndLabels) {
    // 20 pixels per unit, text 13 high, label 60 wide: y step 1, x step 5.
    EXPECT_EQ(HorizontalGridStep(1538462), 1);
    EXPECT_EQ(NumberStepX(333333), 5);
    struct Case {
        int64_t Scale;
        long double YStep, XStep;
    };
    // As the scale grows the step falls: scales 0 to 2 give 1e6, scales 3 to 10 give 5e5, and 11
    // gives 1e5.
    for (const Case& c :
         {Case{0, 1e6L, 1e6L}, Case{2, 1e6L, 1e6L}, Case{3, 5e5L, 5e5L}, Case{10, 5e5L, 5e5L},
          Case{11, 1e5L, 1e5L}, Case{std::numeric_limits<int64_t>::max(), 0, 0}}) {
        // The largest int64 scale has no fixed expected step, and a YStep of zero marks that case.
        if (c.YStep == 0) {
            // The search ends for any scale, with a step above zero.
            EXPECT_GT(HorizontalGridStep(c.Scale), 0);
            EXPECT_GT(NumberStepX(c.Scale), 0);
            continue;
        }
        EXPECT_EQ(HorizontalGridStep(c.Scale), c.YStep) << c.Scale;
        EXPECT_EQ(NumberStepX(c.Scale), c.XStep) << c.Scale;
    }
}

// AxisNumberText writes FracPartLen + 1 fractional digits with the given separator: 0 gives "10,0"
// and 3 gives "…5.6000". A value as small as −1e-17 prints as an unsigned zero, and 1e30 switches
// to the "1E30" form.
TEST(GridStepsTest, AxisNumbers) {
    struct Case {
        long double Value;
        int FracPartLen;
        char Separator;
        const char* Text;
    };
    for (const Case& c :
         {Case{-2.5L, 0, ',', "-2,5"}, Case{10, 0, ',', "10,0"}, Case{0.1L + 0.2L, 0, '.', "0.3"},
          Case{-1e-17L, 0, ',', "0,0"}, Case{1.25L, 2, '.', "1.250"},
          Case{123456789012345.6L, 3, '.', "123456789012345.6000"}, Case{1e30L, 0, '.', "1E30"}}) {
        EXPECT_EQ(AxisNumberText(c.Value, c.FracPartLen, c.Separator), c.Text);
    }
    // SampleLabel has seven 8s, the comma and FracPartLen + 1 more 8s. NumberMetrics measures it
    // to size the left number margin.
    EXPECT_EQ(SampleLabel(0), "8888888,8");
    EXPECT_EQ(SampleLabel(2), "8888888,888");
}

// After a render, setting values equal to the current ones, or a ratio of 0, emits no Changed and
// leaves NeedsRender false. A real change emits Changed once and sets NeedsRender again.
TEST_F(GraphViewTest, NotifyingPropertiesFireOnlyOnChange) {
    graph->Render();
    graph->SetColorBg(graph->ColorBg());
    graph->SetGridStyle(graph->GridStyle());
    graph->SetAspectRatio(0); // ignored
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(graph->NeedsRender());
    graph->SetColorBg(0x123456);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(graph->NeedsRender());
    graph->SetFracPartLen(3); // a picture setting like the others
    EXPECT_EQ(changes, 2);
    graph->SetFracPartLen(3);
    // Setting FracPartLen again to 3 and storing a zoom time both leave the count at 2.
    graph->SetZoomTime(50); // a plain store
    EXPECT_EQ(changes, 2);
    graph->Series().Add();
    EXPECT_EQ(changes, 3); // the series' change reaches Changed
}

// SetSettings compares the whole TPictureSettings value, so changing three fields together emits
// Changed only once.
TEST_F(GraphViewTest, TheSettingsAreOneValueAnnouncedOncePerChange) {
    graph->Render();
    TPictureSettings settings = graph->Settings();
    graph->SetSettings(settings);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(graph->NeedsRender());
    settings.ColorBg = clWhite;
    settings.ShowBreaks = true;
    settings.GridStyle = TGridStyles{3};
    graph->SetSettings(settings); // three fields, one change
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(graph->NeedsRender());
    EXPECT_TRUE(graph->Settings() == settings);
    EXPECT_EQ(graph->ColorBg(), clWhite);
    EXPECT_TRUE(graph->ShowBreaks());
    // ShowBreaks is already true, so this call emits no signal.
    graph->SetShowBreaks(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(visChanges, 0); // the view is no setting
}

// A graph built without ApplyMainGraphSettings. Its last check compares it with the fixture's
// graph, which had those settings applied.
TEST_F(GraphViewTest, ConstructionDefaults) {
    TGraph fresh;
    EXPECT_EQ(fresh.View(), MakeViewRect(-10, -10, 10, 10));
    EXPECT_EQ(fresh.ColorBg(), 14739688u);
    EXPECT_EQ(fresh.ColorGrid(), clSilver);
    EXPECT_EQ(fresh.MouseFuncHint(), maShift);
    EXPECT_EQ(fresh.ZoomTime(), 200);
    EXPECT_EQ(fresh.GridStyle(), AllGridStyles);
    EXPECT_EQ(fresh.FontNumb().PixelHeight, 13);
    EXPECT_EQ(fresh.size(), QSize(60, 40));
    // Before any render there is no plot area, so PlotRect is the empty TRect and NeedsRender is
    // true.
    EXPECT_EQ(fresh.PlotRect(), TRect{});
    EXPECT_TRUE(fresh.NeedsRender());
    EXPECT_EQ(graph->MouseFuncHint(), maNone); // the main window's setting
}

// SetParameter returns a distinct cell for index 0 and for index 1 under the same name. Writing
// through the first pointer changes what the formula "k" draws after Redraw and Render.
TEST_F(GraphViewTest, ParametersAreCellsInBothEvaluators) {
    long double* cell = graph->SetParameter(0, "k", 3);
    long double* cellY = graph->SetParameter(1, "k", 3);
    ASSERT_NE(cell, cellY);
    TFunction& f = AddFunction(*graph, "k", 0x0000FF);
    graph->Render();
    // y = k = 3 across the plot.
    const TRect& p = graph->PlotRect();
    const QPoint at = graph->WorldToPixel(0, 3);
    // Samples five pixels right of the plot's left edge, on the row of y = 3.
    EXPECT_EQ(graph->Buffer().pixel(p.Left + 5, at.y()), Rgb(0x0000FF));
    *cell = -2;
    graph->Redraw();
    graph->Render();
    EXPECT_EQ(graph->Buffer().pixel(p.Left + 5, graph->WorldToPixel(0, -2).y()), Rgb(0x0000FF));
    // A name containing a space is refused with EBadName.
    EXPECT_THROW(graph->SetParameter(0, "my var", 1), EBadName);
    graph->RemoveParameter("k");
    graph->Redraw();
    graph->Render();
    // With k removed, the formula "k" can no longer be evaluated, and FormulaError reports it.
    EXPECT_TRUE(graph->FormulaError()); // k is gone from the evaluator
    (void)f;
}

} // namespace

// The picture of the graph, pixel by pixel where the layout fixes pixels.
#include "GraphTestSupport.h"

#include "graph/PictureExport.h"
#include "graph/PictureRender.h"
#include "platform/core/DecimalSeparator.h"
#include "platform/qt/Resources.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr TColor Axis = 0xFF0000;   // blue, told apart from the black frame
constexpr TColor Curve = 0x00A000;  // green
constexpr TColor Curve2 = 0x0000FF; // red

// A 400 × 400 plot area over (−10, −10, 10, 10): 20 pixels per unit both ways.
class GraphRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph = MakeGraphWithPlot(400, 400);
        graph->SetColorAxis(Axis);
        metrics = NumberMetrics(*graph);
    }

    const QImage& Rendered() {
        graph->Render();
        return graph->Buffer();
    }
    QRgb At(int x, int y) { return graph->Buffer().pixel(x, y); }
    // Row of world y and column of world x on the 20-pixels-per-unit plot.
    int Row(long double y) const {
        return P().Bottom - static_cast<int>(std::lround((y + 10) * 20));
    }
    int Column(long double x) const {
        return P().Left + static_cast<int>(std::lround((x + 10) * 20));
    }
    const TRect& P() const { return graph->PlotRect(); }

    std::unique_ptr<TGraph> graph;
    TNumberMetrics metrics{};
};

TEST_F(GraphRenderTest, LaysOutStripFramesAndMargins) {
    Rendered();
    const int W = graph->width(), H = graph->height();
    EXPECT_EQ(P(), MakeRect(metrics.LabelWidth + 6, 1, W - 2, H - metrics.TextHeight - 24));
    EXPECT_EQ(P().Width(), 400);
    EXPECT_EQ(P().Height(), 400);
    EXPECT_EQ(graph->View(), MakeViewRect(-10, -10, 10, 10));
    const QRgb black = Rgb(clBlack), bg = Rgb(clFormBg);
    // The strip: 19 rows framed, its separator 251 columns from the right edge. The outer
    // frame, filled with the background, covers the strip's top line but for its ends.
    for (int x : {0, 100, W - 1}) {
        EXPECT_EQ(At(x, H - 19), x == 100 ? bg : black);
        EXPECT_EQ(At(x, H - 1), black);
    }
    for (int y = H - 18; y <= H - 2; ++y)
        EXPECT_EQ(At(W - 251, y), black) << y;
    EXPECT_EQ(At(W - 250, H - 10), bg);
    EXPECT_EQ(At(20, H - 10), bg);
    // The outer frame ends on the row above the strip; left column and bottom row.
    for (int y = 0; y <= H - 18; ++y)
        EXPECT_EQ(At(0, y), black) << y;
    EXPECT_EQ(At(50, H - 18), black);
    // The plot-area frame shares the outer frame's top row and right column.
    EXPECT_EQ(At(P().Left - 1, 0), black);
    EXPECT_EQ(At(P().Left - 1, P().Bottom + 1), black);
    EXPECT_EQ(At(W - 1, P().Bottom + 1), black);
    EXPECT_EQ(At(1, 1), bg);
    EXPECT_EQ(At(W - 3, P().Bottom + 2), bg);
}

TEST_F(GraphRenderTest, GridOfTwentyPixelsPerUnit) {
    Rendered();
    const QRgb grid = Rgb(clSilver), axis = Rgb(Axis), bg = Rgb(clFormBg);
    const int L = P().Left, T = P().Top, R = P().Right, B = P().Bottom;
    // The y step is 1 and the x step 5 when the text is 10 to 19 pixels high and the label
    // 20 to 99 wide (c from 1e6 to 2e6, d from 2e5 to 1e6).
    ASSERT_GE(metrics.TextHeight, 10);
    ASSERT_LT(metrics.TextHeight, 20);
    ASSERT_GE(metrics.LabelWidth, 20);
    ASSERT_LT(metrics.LabelWidth, 100);
    // Horizontal lines every unit, the x axis at y = 0, from the left edge to the right.
    for (int k = -10; k <= 10; ++k) {
        EXPECT_EQ(At(L + 10, Row(k)), k == 0 ? axis : grid) << k;
        EXPECT_EQ(At(R - 1, Row(k)), k == 0 ? axis : grid) << k;
        if (k < 10) {
            EXPECT_EQ(At(L + 10, Row(k) - 10), bg) << k;
        }
    }
    // Vertical lines every unit; major ones every 5 units with a tick below the plot area.
    for (int k = -10; k <= 10; ++k) {
        const int x = Column(k);
        if (k == 0) continue;
        EXPECT_EQ(At(x, T + 10), grid) << k;
        // Rows B + 2 and B + 3: below the frame, above the numbers' glyphs.
        const bool major = k % 5 == 0;
        for (int y = B + 2; y <= B + 3; ++y)
            EXPECT_EQ(At(x, y), major ? axis : bg) << k << " row " << y;
    }
    // The y axis stands one column left of x = 0 and reaches four rows below the plot area.
    for (int y = T; y <= B + 3; ++y)
        EXPECT_EQ(At(Column(0) - 1, y), y == B + 1 ? Rgb(clBlack) : axis) << y;
    EXPECT_EQ(At(Column(0), T + 10), bg);
    EXPECT_EQ(At(Column(0), B + 3), bg);
}

TEST_F(GraphRenderTest, AxisLettersAndNumbersStandWhereTheLayoutPutsThem) {
    const QImage& picture = Rendered();
    const int L = P().Left, T = P().Top, R = P().Right, B = P().Bottom;
    const char sep = DecimalSeparator();
    EXPECT_TRUE(HoldsText(picture, *graph, R - 10, Row(0) - 17, QStringLiteral("x")));
    EXPECT_TRUE(HoldsText(picture, *graph, Column(0) + 3, T - 1, QStringLiteral("y")));
    const QFontMetrics fm(graph->FontNumb().QtFont());
    for (int v : {-9, -1, 0, 3, 7}) {
        const QString text = QString::fromStdString(AxisNumberText(v, 0, sep));
        EXPECT_TRUE(HoldsText(picture, *graph, L - fm.horizontalAdvance(text) - 3,
                              Row(v) - metrics.TextHeight / 2, text))
            << v;
    }
    for (int v : {-5, 0, 5}) {
        const QString text = QString::fromStdString(AxisNumberText(v, 0, sep));
        EXPECT_TRUE(
            HoldsText(picture, *graph, Column(v) - fm.horizontalAdvance(text) / 2, B + 4, text))
            << v;
    }
    EXPECT_EQ(AxisNumberText(-2.5, 0, ','), "-2,5");
    EXPECT_EQ(AxisNumberText(10, 0, ','), "10,0");
}

// Numbers that the edge of the plot area or of the picture would cut are shown whole: at the
// start view the top number beside the plot area is moved down inside the picture and the
// bottom one stands at its line, reaching into the free corner below; after a pan the leftmost
// number below the plot area is moved right, whose minus would otherwise be cut to read "10,0".
TEST_F(GraphRenderTest, NumbersAtTheEdgesAreMovedInsideWhole) {
    const char sep = DecimalSeparator();
    const QFontMetrics fm(graph->FontNumb().QtFont());
    const int h = metrics.TextHeight;
    const auto wholeBetween = [&](const QImage& Picture, int X, int FromY, int ToY,
                                  const QString& Text) {
        for (int y = FromY; y <= ToY; ++y)
            if (HoldsText(Picture, *graph, X, y, Text)) return true;
        return false;
    };
    {
        const QImage& picture = Rendered();
        const int L = P().Left, T = P().Top, B = P().Bottom;
        const QString top = QString::fromStdString(AxisNumberText(10, 0, sep));
        const QString bottom = QString::fromStdString(AxisNumberText(-10, 0, sep));
        EXPECT_TRUE(wholeBetween(picture, L - fm.horizontalAdvance(top) - 3, T - h / 2, T, top));
        EXPECT_TRUE(HoldsText(picture, *graph, L - fm.horizontalAdvance(bottom) - 3, B - h / 2,
                              bottom)); // whole where it belongs, reaching into the free corner
    }
    graph->SetView(MakeViewRect(-10.2L, -10, 9.8L, 10));
    const QImage& picture = Rendered();
    const int L = P().Left, B = P().Bottom;
    const QString left = QString::fromStdString(AxisNumberText(-10, 0, sep));
    bool whole = false; // its ink begins at the plot area's left edge
    for (int x = L - 3; x <= L + 1; ++x)
        whole = whole || HoldsText(picture, *graph, x, B + 4, left);
    EXPECT_TRUE(whole);
    // A number away from the edges stays where it belongs.
    const QString next = QString::fromStdString(AxisNumberText(0, 0, sep));
    const int column = L + static_cast<int>(std::lround(10.2L * 20));
    EXPECT_TRUE(HoldsText(picture, *graph, column - fm.horizontalAdvance(next) / 2, B + 4, next));
}

TEST_F(GraphRenderTest, GridStyleTwelveDrawsPlainLinesWhereTheAxesWere) {
    graph->SetGridStyle(TGridStyles{12});
    Rendered();
    EXPECT_EQ(At(P().Left + 10, Row(0)), Rgb(clSilver));
    EXPECT_EQ(At(Column(0), P().Top + 10), Rgb(clSilver));
    EXPECT_EQ(At(Column(0) - 1, P().Top + 10), Rgb(clFormBg));
    EXPECT_EQ(At(Column(0), P().Bottom + 3), Rgb(Axis)); // an ordinary major line's tick
}

TEST_F(GraphRenderTest, EmptyGridWithoutNumbersKeepsOnlyThePlotFrame) {
    graph->SetGridStyle(TGridStyles{0});
    graph->SetNumbHoriz(false);
    graph->SetNumbVert(false);
    const QImage& picture = Rendered();
    const TRect plot = P();
    EXPECT_EQ(plot.Left, 2); // no number margins: outer frame, then the plot frame
    int grid = 0, axis = 0, black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            grid += p == Rgb(clSilver);
            axis += p == Rgb(Axis);
            if (x >= plot.Left && x <= plot.Right && y >= plot.Top && y <= plot.Bottom)
                black += p == Rgb(clBlack);
        }
    EXPECT_EQ(grid, 0);
    EXPECT_EQ(axis, 0);
    EXPECT_EQ(black, 0);
    EXPECT_EQ(At(plot.Left - 1, 50), Rgb(clBlack));
    EXPECT_EQ(At(50, plot.Bottom + 1), Rgb(clBlack));
}

TEST_F(GraphRenderTest, FramesOfEachStyle) {
    const int H = graph->height();
    const QRgb light = CanvasRgb(clBtnHighlight), dark = CanvasRgb(clBtnShadow);
    ASSERT_NE(light, dark);
    struct Case {
        TBorderStyle Style;
        QRgb Left, Bottom;
    };
    for (const Case& c :
         {Case{bstSingle, Rgb(clBlack), Rgb(clBlack)}, Case{bstRaised, light, dark},
          Case{bstLowered, dark, light}, Case{bstNone, Rgb(clFormBg), Rgb(clBlack)}}) {
        graph->SetBorderStyle(c.Style);
        graph->SetGraphBorder(bstNone);
        graph->SetGridStyle(TGridStyles{0});
        Rendered();
        // With no plot frame the outer frame shows alone on the left and at the bottom (for
        // bstNone the bottom row is the strip's frame).
        EXPECT_EQ(At(0, 30), c.Left) << c.Style;
        EXPECT_EQ(At(40, H - 18), c.Style == bstNone ? Rgb(clFormBg) : c.Bottom) << c.Style;
        if (c.Style == bstRaised || c.Style == bstLowered) {
            EXPECT_EQ(At(30, 0), c.Left) << c.Style;                    // top like left
            EXPECT_EQ(At(graph->width() - 1, 30), c.Bottom) << c.Style; // right like bottom
            EXPECT_EQ(At(0, H - 18), c.Bottom) << c.Style;              // the corner below
        }
    }
}

TEST_F(GraphRenderTest, WithoutOuterFrameThePlotFrameLosesItsTopAndRight) {
    graph->SetBorderStyle(bstNone);
    Rendered();
    const TRect plot = P();
    EXPECT_EQ(plot.Top, 0);
    EXPECT_EQ(plot.Right, graph->width() - 1);
    // Only the left and bottom lines of the plot frame are in the picture.
    EXPECT_EQ(At(plot.Left - 1, 40), Rgb(clBlack));
    EXPECT_EQ(At(60 + plot.Left, plot.Bottom + 1), Rgb(clBlack));
    EXPECT_NE(At(plot.Left + 10, 0), Rgb(clBlack));
    EXPECT_NE(At(plot.Right, 40), Rgb(clBlack));
}

TEST_F(GraphRenderTest, MoreDecimalsWidenTheLeftMargin) {
    Rendered();
    const int before = P().Left;
    graph->SetFracPartLen(2);
    graph->Redraw();
    Rendered();
    const QFontMetrics fm(graph->FontNumb().QtFont());
    EXPECT_EQ(P().Left - before, fm.horizontalAdvance(QStringLiteral("8888888,888")) -
                                     fm.horizontalAdvance(QStringLiteral("8888888,8")));
    EXPECT_EQ(AxisNumberText(1, 2, '.'), "1.000");
}

TEST_F(GraphRenderTest, CurveSamplesEveryColumnAtItsRoundedRow) {
    // Rows of x/3 lie a third of a pixel or more from a tie.
    AddFunction(*graph, "x/3", Curve);
    Rendered();
    for (int px = P().Left; px <= P().Right; ++px) {
        const long double x = -10 + (px - P().Left) / 20.0L;
        const int row = P().Bottom - static_cast<int>(std::nearbyint((x / 3 + 10) * 20));
        EXPECT_EQ(At(px, row), Rgb(Curve)) << px;
    }
    EXPECT_EQ(At(P().Right + 1, Row(6)), Rgb(clBlack)); // nothing right of the plot area
}

TEST_F(GraphRenderTest, DomainErrorBreaksTheCurve) {
    AddFunction(*graph, "sqrt(x)", Curve);
    AddFunction(*graph, "ln(x^2-1)", Curve2);
    Rendered();
    auto columnHas = [&](int px, QRgb rgb) {
        for (int y = P().Top; y <= P().Bottom; ++y)
            if (At(px, y) == rgb) return true;
        return false;
    };
    // sqrt: nothing left of x = 0, the line starts at the first column with x ≥ 0.
    for (int px = P().Left; px < Column(0); ++px)
        EXPECT_FALSE(columnHas(px, Rgb(Curve))) << px;
    EXPECT_EQ(At(Column(0), Row(0)), Rgb(Curve));
    // ln(x² − 1) is undefined for |x| ≤ 1: its two branches are not joined across the gap.
    for (int px = Column(-0.95L); px <= Column(0.95L); ++px)
        EXPECT_FALSE(columnHas(px, Rgb(Curve2))) << px;
    EXPECT_TRUE(columnHas(Column(-3), Rgb(Curve2)));
    EXPECT_TRUE(columnHas(Column(3), Rgb(Curve2)));
}

TEST_F(GraphRenderTest, ParametricStepComesFromBothEndsOfTheRange) {
    // t from 1 to 5 in 4 steps: the step is (1 + 5) / 4 = 1.5, samples 1, 2.5, 4 and 5.5.
    TFunction& f = AddFunction(*graph, "t", Curve);
    f.SetParametric(true);
    f.SetFormula(1, "t*t/4");
    f.SetMinT(1);
    f.SetMaxT(5);
    f.SetPointCount(4);
    graph->Redraw();
    Rendered();
    for (long double t : {1.0L, 2.5L, 4.0L, 5.5L})
        EXPECT_EQ(At(Column(t), Row(t * t / 4)), Rgb(Curve)) << static_cast<double>(t);
    // The chord between the samples 1 and 2.5, not the parabola.
    EXPECT_EQ(At(Column(1.75L), Row((0.25L + 1.5625L) / 2)), Rgb(Curve));
    EXPECT_NE(At(Column(1.75L), Row(1.75L * 1.75L / 4)), Rgb(Curve));
    // Nothing beyond the last sample.
    for (int px = Column(5.5L) + 1; px <= P().Right; ++px)
        for (int y = P().Top; y <= P().Bottom; ++y)
            ASSERT_NE(At(px, y), Rgb(Curve));
}

TEST_F(GraphRenderTest, ParametricCurvesWithoutSamplesDrawNothing) {
    struct Case {
        long double MinT, MaxT;
        int PointCount;
        int MaxDrawn;
    };
    // A range whose step is lost beside t takes one sample and ends.
    for (const Case& c : {Case{5, 1, 200, 0}, Case{0, 6, 0, 0}, Case{0, 6, -3, 0},
                          Case{1e30L, 1e30L + 1e12L, 100, 1}}) {
        graph->Series().Clear();
        TFunction& f = AddFunction(*graph, "0*t+5", Curve);
        f.SetParametric(true);
        f.SetFormula(1, "1");
        f.SetMinT(c.MinT);
        f.SetMaxT(c.MaxT);
        f.SetPointCount(c.PointCount);
        const QImage& picture = Rendered();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += picture.pixel(x, y) == Rgb(Curve);
        EXPECT_LE(drawn, c.MaxDrawn) << c.PointCount;
    }
}

TEST_F(GraphRenderTest, HugeParametricStepCountsDrawLikeAMillion) {
    // Two billion steps would hold the render for minutes; they are drawn as a million.
    auto picture = [&](int PointCount) {
        graph->Series().Clear();
        TFunction& f = AddFunction(*graph, "6*cos(t)", Curve);
        f.SetParametric(true);
        f.SetFormula(1, "6*sin(3*t)");
        f.SetMinT(0);
        f.SetMaxT(7);
        f.SetPointCount(PointCount);
        graph->Redraw();
        return Rendered();
    };
    const QImage million = picture(1000000);
    EXPECT_EQ(picture(2147483647), million);
}

TEST_F(GraphRenderTest, UnreadableFormulaShowsTheWarningMark) {
    TFunction& broken = AddFunction(*graph, "sin(x", Curve);
    const int H = graph->height();
    const QImage warning = WarningPicture();
    auto markShown = [&] {
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) {
                const QRgb w = warning.pixel(x, y);
                const QRgb expected = (w & 0xFFFFFF) == 0xFFFFFF ? Rgb(clFormBg) : w;
                if (At(4 + x, H - 16 + y) != expected) return false;
            }
        return true;
    };
    Rendered();
    EXPECT_TRUE(graph->FormulaError());
    EXPECT_TRUE(markShown());
    broken.SetVisible(false);
    Rendered();
    EXPECT_FALSE(graph->FormulaError());
    EXPECT_FALSE(markShown());
    broken.SetVisible(true);
    broken.SetFormula(0, "sin(x)");
    Rendered();
    EXPECT_FALSE(markShown());
    // Without the strip there is no mark even for a broken formula.
    broken.SetFormula(0, "sin(x))");
    graph->SetShowCoords(false);
    Rendered();
    EXPECT_TRUE(graph->FormulaError());
    EXPECT_FALSE(markShown());
}

TEST_F(GraphRenderTest, AnyPaintDeviceGetsTheSamePicture) {
    AddFunction(*graph, "sin(x)*4", Curve);
    AddFunction(*graph, "sqrt(x", Curve2); // the warning mark too
    graph->SetBorderStyle(bstRaised);
    const QImage buffer = Rendered().copy();
    // A 24-bit image is drawn through QPainter instead of by direct pixel writes.
    QImage other(graph->size(), QImage::Format_RGB888);
    {
        TCanvas canvas(other);
        graph->DrawPicture(canvas);
    }
    EXPECT_EQ(other.convertToFormat(QImage::Format_RGB32), buffer);
}

TEST_F(GraphRenderTest, RandomViewsSizesAndStylesRenderAndFinish) {
    // Views from 1e-12 to 1e12 wide anywhere up to 1e300 from the origin, odd sizes, every
    // style: the render must finish and keep its layout inside the control.
    AddFunction(*graph, "tg(x)*1e6", Curve);
    AddFunction(*graph, "ln(x)", Curve2);
    TFunction& p = AddFunction(*graph, "t*cos(t)", Axis);
    p.SetParametric(true);
    p.SetFormula(1, "t*sin(t)");
    p.SetMinT(-50);
    p.SetMaxT(50);
    p.SetPointCount(500);
    std::mt19937 random(20261213);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    for (int round = 0; round < 60; ++round) {
        const long double centre = std::pow(10.0L, uniform(-3, 300)) * (round % 2 ? 1 : -1);
        const long double width = std::pow(10.0L, uniform(-12, 12));
        const long double height = width * uniform(0.01, 100);
        graph->SetView(
            MakeViewRect(centre - width, centre - height, centre + width, centre + height));
        graph->resize(static_cast<int>(uniform(1, 900)), static_cast<int>(uniform(1, 700)));
        graph->SetBorderStyle(static_cast<TBorderStyle>(round % 4));
        graph->SetGraphBorder(static_cast<TBorderStyle>((round / 4) % 4));
        graph->SetGridStyle(TGridStyles{static_cast<uint8_t>(round % 16)});
        graph->SetShowCoords(round % 3 != 0);
        graph->SetFracPartLen(static_cast<uint8_t>(round % 5));
        Rendered();
        EXPECT_FALSE(graph->NeedsRender());
        EXPECT_EQ(graph->Buffer().size(), graph->size());
        EXPECT_LE(graph->View().XMin, graph->View().XMax);
    }
}

// The rendering is a function of a canvas, the model and the view: drawn on a plain picture with
// no widget at all, a model like the control's gives the control's picture, layout and view.
TEST(PictureRender, DrawsWithoutAWidgetWhatTheControlShows) {
    auto graph = MakeGraphWithPlot(300, 200);
    AddFunction(*graph, "sin(x)*3", 0x0000FF);
    AddFunction(*graph, "2*x+1", 0x008000);
    AddFunction(*graph, "x+", 0x008000); // the warning mark
    graph->SetView(MakeViewRect(-7, -4, 9, 5));
    const QImage shown = graph->ExportedPicture();

    TGraphModel model;
    model.Settings = graph->Settings();
    for (const char* formula : {"sin(x)*3", "2*x+1", "x+"})
        AddFunction(*model.Series, formula, formula[0] == 's' ? 0x0000FF : 0x008000);
    QImage picture(graph->size(), QImage::Format_RGB32);
    TViewRect view = MakeViewRect(-7, -4, 9, 5);
    TPictureLayout layout;
    {
        TCanvas canvas(picture);
        layout = DrawGraphPicture(canvas, model, view, WarningPicture());
    }
    EXPECT_EQ(layout.PlotRect, graph->PlotRect());
    EXPECT_TRUE(layout.FormulaError);
    EXPECT_EQ(view, graph->View());
    EXPECT_EQ(ExportedPart(picture, true), shown);
    // The vector picture of the same model needs no widget either.
    EXPECT_TRUE(
        VectorPictureOf(model, view, pkSvg, picture.size(), WarningPicture()).contains("<svg"));
}

TEST_F(GraphRenderTest, FarViewsStillFinish) {
    AddFunction(*graph, "x", Curve);
    for (const TViewRect& view : {MakeViewRect(1e30L, 1e30L, 1e30L + 1e18L, 1e30L + 1e18L),
                                  MakeViewRect(-1e4000L, 5, -1e4000L + 1e3990L, 6),
                                  MakeViewRect(1e300L, -1, 1e300L + 1, 1)}) {
        graph->SetView(view);
        Rendered();
        EXPECT_FALSE(graph->NeedsRender());
    }
}

} // namespace

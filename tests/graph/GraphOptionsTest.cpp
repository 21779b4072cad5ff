// The graph's pictures at twice the pixel density, with smooth curves, and with the decimals
// of the axis numbers chosen by the grid steps.
#include "GraphTestSupport.h"

#include "graph/GridPainter.h"

#include <gtest/gtest.h>
#include <set>

namespace {

QImage DrawnAt(TGraph& graph, qreal ratio) {
    QImage image(qRound(graph.width() * ratio), qRound(graph.height() * ratio),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    TCanvas canvas(image);
    graph.DrawPicture(canvas);
    return image;
}

class GraphOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyMainGraphSettings(graph);
        graph.resize(690, 460);
    }
    QApplication& app = TestApp(); // before the graph
    TGraph graph;
};

TEST_F(GraphOptionsTest, TwiceTheDensityKeepsTheLayoutAndDoublesLines) {
    const QImage once = DrawnAt(graph, 1);
    const TRect plot = graph.PlotRect();
    const TViewRect view = graph.View();
    const QImage twice = DrawnAt(graph, 2);
    EXPECT_EQ(twice.size(), QSize(1380, 920));
    EXPECT_EQ(graph.PlotRect(), plot); // the layout is in logical pixels
    EXPECT_EQ(graph.View(), view);
    // The x axis: two device rows in the axis colour, the rows around them not.
    const int row = graph.WorldToPixel(0, 0).y();
    const QRgb axis = Rgb(graph.ColorAxis());
    for (int x : {plot.Left + 7, (plot.Left + plot.Right) / 2 + 13, plot.Right - 30}) {
        EXPECT_EQ(once.pixel(x, row), axis);
        EXPECT_EQ(twice.pixel(2 * x, 2 * row), axis);
        EXPECT_EQ(twice.pixel(2 * x + 1, 2 * row + 1), axis);
        EXPECT_NE(twice.pixel(2 * x, 2 * row - 1), axis);
        EXPECT_NE(twice.pixel(2 * x, 2 * row + 2), axis);
    }
    // Below the axis the plot area holds grid lines only: each pixel a 2 × 2 square.
    const QRect grid(plot.Left, row + 2, plot.Right - plot.Left - 12, plot.Bottom - row - 3);
    QImage part = twice.copy(QRect(grid.topLeft() * 2, grid.size() * 2));
    part.setDevicePixelRatio(1);
    EXPECT_EQ(part, once.copy(grid).scaled(grid.size() * 2, Qt::IgnoreAspectRatio,
                                           Qt::FastTransformation));
}

TEST_F(GraphOptionsTest, SmoothCurvesChangeOnlyTheCurves) {
    AddFunction(graph, "sin(x)*3", 0x0000FF);
    const QImage aliased = graph.ExportedPicture();
    graph.SetAntialiasing(true);
    EXPECT_TRUE(graph.Antialiasing());
    const QImage smooth = graph.ExportedPicture();
    const TRect& plot = graph.PlotRect();
    int changed = 0, blends = 0;
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x) {
            if (smooth.pixel(x, y) == aliased.pixel(x, y)) continue;
            ++changed;
            EXPECT_TRUE(plot.Contains(x, y) || (x == plot.Right && y <= plot.Bottom) ||
                        (y == plot.Bottom && x <= plot.Right))
                << x << "," << y;
            const QRgb p = smooth.pixel(x, y);
            blends += p != Rgb(0x0000FF) && p != Rgb(graph.ColorBg()) &&
                      p != Rgb(graph.ColorGrid()) && p != Rgb(graph.ColorAxis());
        }
    EXPECT_GT(blends, 100);
    EXPECT_GT(changed, blends / 2);
    graph.SetAntialiasing(false);
    EXPECT_EQ(graph.ExportedPicture(), aliased);
}

TEST(StepDecimalsTest, DecimalsThatTellMultiplesApart) {
    const struct {
        long double Step;
        int Decimals;
    } cases[] = {{1e6L, 0},    {5, 0},     {1, 0},      {0.5L, 1},  {0.1L, 1},
                 {0.05L, 2},   {0.01L, 2}, {0.005L, 3}, {1e-5L, 5}, {5e-10L, 10},
                 {1e-40L, 31}, {0, 0},     {-0.05L, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(StepDecimals(c.Step), c.Decimals) << double(c.Step);
    // The steps as the grid makes them, by repeated division.
    long double step = 1e6L;
    for (int i = 0; i < 40; ++i) {
        step /= i % 2 == 0 ? 2 : 5;
        const int n = StepDecimals(step);
        EXPECT_NEAR(double(step * std::pow(10.0L, n)),
                    std::round(double(step * std::pow(10.0L, n))), 1e-6);
        if (n > 0) {
            EXPECT_GT(std::fabs(double(step * std::pow(10.0L, n - 1)) -
                                std::round(double(step * std::pow(10.0L, n - 1)))),
                      1e-3);
        }
    }
}

// With "Авто" the numbers take the fewest decimals (one to nine) that tell neighbours apart,
// and the picture is the one a user who typed that number of decimals would get.
TEST_F(GraphOptionsTest, AutomaticDecimalsFollowTheGridSteps) {
    const struct {
        TViewRect View;
        int FracPartLen; // as shown: decimals − 1
    } cases[] = {
        {MakeViewRect(-10, -10, 10, 10), 0},
        {MakeViewRect(0, 0, 1, 1), 1},
        {MakeViewRect(3, 3, 3.02L, 3.02L), 2},
        {MakeViewRect(-1e-4L, -1e-4L, 1e-4L, 1e-4L), 4},
        {MakeViewRect(1, 1, 1 + 1e-9L, 1 + 1e-9L), 8},
        {MakeViewRect(-5e5L, -5e5L, 5e5L, 5e5L), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(double(c.View.XMax - c.View.XMin));
        graph.SetAutoFracPart(false);
        graph.SetFracPartLen(0);
        graph.SetView(c.View);
        const QImage fixed = graph.ExportedPicture();
        EXPECT_EQ(graph.ShownFracPartLen(), 0);
        graph.SetAutoFracPart(true);
        const QImage automatic = graph.ExportedPicture();
        const int f = graph.ShownFracPartLen();
        EXPECT_EQ(f, c.FracPartLen);
        EXPECT_EQ(graph.FracPartLen(), 0); // the user's setting stays
        // Neighbouring numbers differ on both axes, and one decimal fewer would not do.
        TCanvas measure(const_cast<QImage&>(fixed));
        measure.SetFont(graph.FontNumb());
        TGraphLook look;
        look.FontNumb = graph.FontNumb();
        look.FracPartLen = static_cast<uint8_t>(f);
        const auto distinct = [&](long double step, int decimals) {
            const long double base = std::trunc(graph.View().XMin / step) * step;
            std::set<std::string> texts;
            for (int k = 0; k < 5; ++k)
                texts.insert(AxisNumberText(base + k * step, decimals, '.'));
            return texts.size() == 5;
        };
        const long double steps[] = {GridStepY(measure, graph.PlotRect(), graph.View()),
                                     NumberStepX(measure, look, graph.PlotRect(), graph.View())};
        bool fewerWouldDo = f > 0;
        for (long double step : steps) {
            EXPECT_TRUE(f == MaxFracPartLen || distinct(step, f)) << double(step);
            if (f > 0 && !distinct(step, f - 1)) fewerWouldDo = false;
        }
        EXPECT_FALSE(fewerWouldDo);
        // The same picture as with that many decimals typed in; the margin follows.
        graph.SetAutoFracPart(false);
        graph.SetFracPartLen(static_cast<uint8_t>(f));
        graph.Redraw();
        EXPECT_EQ(automatic, graph.ExportedPicture());
        if (f > 0) {
            EXPECT_NE(automatic, fixed);
        }
    }
}

TEST_F(GraphOptionsTest, OptionsOffLeaveThePictureAsItWas) {
    AddFunction(graph, "x^2/3-4", 0x008000);
    const QImage before = graph.ExportedPicture();
    graph.SetAutoFracPart(true);
    graph.SetAntialiasing(true);
    graph.ExportedPicture();
    graph.SetAutoFracPart(false);
    graph.SetAntialiasing(false);
    EXPECT_EQ(graph.ExportedPicture(), before);
}

} // namespace

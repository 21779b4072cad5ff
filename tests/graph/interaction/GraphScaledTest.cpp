// The graph on a screen of twice the pixel density (QT_SCALE_FACTOR=2): a picture of device
// pixels, and the mouse working in logical pixels as at one pixel per pixel.
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/MouseGeometry.h"
#include "platform/qt/Canvas.h"
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class GraphScaledTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(qApp->devicePixelRatio(), 2);
        Graph = std::make_unique<TGraph>();
        ApplyMainGraphSettings(*Graph);
        Graph->SetZoomTime(0);
        Graph->resize(600, 400);
        Graph->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Graph.get()));
        Graph->Paint();
    }
    std::unique_ptr<TGraph> Graph;
};

TEST_F(GraphScaledTest, BufferHasTheScreensPixelsAndTheLayoutStaysLogical) {
    EXPECT_EQ(Graph->devicePixelRatioF(), 2);
    EXPECT_EQ(Graph->Buffer().size(), QSize(1200, 800));
    EXPECT_EQ(Graph->Buffer().devicePixelRatio(), 2);
    // The same layout as a picture drawn at one pixel per pixel.
    TGraph once;
    ApplyMainGraphSettings(once);
    QImage image(600, 400, QImage::Format_RGB32);
    {
        TCanvas canvas(image);
        once.DrawPicture(canvas);
    }
    EXPECT_EQ(Graph->PlotRect(), once.PlotRect());
    EXPECT_EQ(Graph->View(), once.View());
    // The screen shows the buffer as it is, nothing scaled.
    QImage shown = Graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(1200, 800));
    shown.setDevicePixelRatio(2);
    EXPECT_EQ(shown, Graph->Buffer());
    // The export has the screen's pixels, the strip's rows left out as at 1×.
    EXPECT_EQ(Graph->ExportedPicture().size(), QSize(1200, 2 * (400 - 17)));
}

TEST_F(GraphScaledTest, ClickZoomsAboutTheCentreInLogicalPixels) {
    const TViewRect start = Graph->View();
    const TRect& p = Graph->PlotRect();
    const QPoint centre((p.Left + p.Right) / 2, (p.Top + p.Bottom) / 2);
    QTest::mouseClick(Graph.get(), Qt::RightButton, Qt::NoModifier, centre);
    EXPECT_EQ(Graph->View(), ZoomOutTarget(start));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

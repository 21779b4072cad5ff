// The check-box list over a real graph, offscreen: item pixels, the check box clicks, the
// selection across rebuilds and the binding.
#include "widgets/GraphList.h"

#include "graph/FormulaFaults.h"
#include "graph/Graph.h"
#include "graph/model/Series.h"
#include "platform/qt/Canvas.h"
#include "tests/graph/ProgramFonts.h"
#include "tests/widgets/RecordingErrors.h"
#include "widgets/ErrorBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr TCanvasColor FormBg = 14739688;

// The list as the function list window sets it up, 150 × 100, bound to a graph.
class GraphListTest : public testing::Test {
protected:
    GraphListTest() {
        List = std::make_unique<TGraphList>(nullptr, Errors);
        List->SetColor(clWhite);
        List->SetColorSel(clSilver);
        List->SetColorSelFont(clWindowText);
        List->SetColorBorder(clGray);
        List->SetColorBorder2(FormBg);
        List->SetListFont(TFont{QStringLiteral("Verdana"), 13, clWindowText});
        List->SetItemHeight(17);
        List->resize(150, 100);
        List->SetGraph(&Graph);
    }

    TFunction& Add(const std::string& Formula, TColor Color, bool Visible = true) {
        TSeriesUpdate update(Graph.Series());
        TFunction& f = Graph.Series().Add();
        f.SetColor(Color);
        f.SetFormula(0, Formula);
        f.SetVisible(Visible);
        return f;
    }

    QImage Picture() { return List->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // A point of the list's client area in the control's coordinates.
    static QPoint At(int X, int Y) { return QPoint(X, Y) + TCustomListBox2::ClientOrigin(); }

    void Press(QPoint P) { QTest::mousePress(List.get(), Qt::LeftButton, {}, P); }
    void Release(QPoint P) { QTest::mouseRelease(List.get(), Qt::LeftButton, {}, P); }

    TRecordingErrors Errors;
    TGraph Graph;
    std::unique_ptr<TGraphList> List;
};

QRgb Rgb(TCanvasColor c) {
    return CanvasRgb(c);
}

// The check mark in an 11 × 11 box (frame pixels not shown).
const char* const MarkPicture[11] = {
    "...........", //
    "...........", //
    "........#..", //
    ".......##..", //
    "..#...###..", //
    "..##.###...", //
    "..#####....", //
    "...###.....", //
    "....#......", //
    "...........", //
    "...........", //
};

// Every pixel of `text` written at (x, y) in `font` clipped to `clip` has the font's colour in
// `picture`, and there is at least one such pixel.
bool HoldsText(const QImage& picture, const TRect& clip, int x, int y, const QString& text,
               TFont font) {
    QImage alone(picture.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    const TCanvasColor color = font.Color;
    font.Color = 0x0000FF;
    {
        TCanvas canvas(alone);
        canvas.SetFont(font);
        canvas.TextRect(clip, x, y, text);
    }
    int covered = 0;
    for (int py = 0; py < alone.height(); ++py)
        for (int px = 0; px < alone.width(); ++px)
            if (alone.pixel(px, py) == qRgb(255, 0, 0)) {
                ++covered;
                if (picture.pixel(px, py) != Rgb(color)) return false;
            }
    return covered > 0;
}

TEST_F(GraphListTest, FrameItemFrameCheckBoxSwatchAndSelection) {
    Add("sin(x)", 0x00FF00);
    Add("x^2", 0xFF0000, false);
    List->SetItemIndex(1);
    const QImage p = Picture();
    const int w = List->width(), h = List->height();

    // Two-pixel frame: outer ColorBorder2, inner ColorBorder.
    for (QPoint q : {QPoint(0, 0), QPoint(w - 1, 50), QPoint(70, h - 1)})
        EXPECT_EQ(p.pixel(q), Rgb(FormBg)) << q.x() << "," << q.y();
    for (QPoint q : {QPoint(1, 1), QPoint(w - 2, 50), QPoint(70, h - 2)})
        EXPECT_EQ(p.pixel(q), Rgb(clGray)) << q.x() << "," << q.y();

    struct Row {
        int Index;
        bool Visible;
        TColor Swatch;
        TCanvasColor Background;
    };
    for (const Row& r : {Row{0, true, 0x00FF00, clWhite}, Row{1, false, 0xFF0000, clSilver}}) {
        SCOPED_TRACE(r.Index);
        const int top = 2 + 17 * r.Index; // the item's top row in the control
        // The item's own frame and the erased column inside it stay in the list's colour;
        // the drawn part begins two pixels in.
        EXPECT_EQ(p.pixel(2, top + 8), Rgb(clWhite));
        EXPECT_EQ(p.pixel(3, top + 8), Rgb(clWhite));
        EXPECT_EQ(p.pixel(80, top), Rgb(clWhite));
        EXPECT_EQ(p.pixel(80, top + 16), Rgb(clWhite));
        EXPECT_EQ(p.pixel(4, top + 8), Rgb(r.Background));
        EXPECT_EQ(p.pixel(17, top + 8), Rgb(r.Background)); // between box and swatch

        // Check box at left + 1, (17 − 13) div 2 = 2 below the drawn part's top.
        const int L = 5, T = top + 1 + 2;
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(p.pixel(L + i, T), Rgb(clBlack));
            EXPECT_EQ(p.pixel(L + i, T + 10), Rgb(clBlack));
            EXPECT_EQ(p.pixel(L, T + i), Rgb(clBlack));
            EXPECT_EQ(p.pixel(L + 10, T + i), Rgb(clBlack));
        }
        EXPECT_EQ(p.pixel(L + 5, T - 1), Rgb(r.Background));
        for (int y = T + 1; y < T + 10; ++y)
            for (int x = L + 1; x < L + 10; ++x) {
                const bool marked = r.Visible && MarkPicture[y - T][x - L] == '#';
                EXPECT_EQ(p.pixel(x, y), Rgb(marked ? clBlack : clWhite)) << x << "," << y;
            }

        // The swatch: 11 pixels wide at left + 17, framed in black, with the box's rows.
        const int S = 4 + 17;
        EXPECT_EQ(p.pixel(S, T), Rgb(clBlack));
        EXPECT_EQ(p.pixel(S + 10, T + 10), Rgb(clBlack));
        EXPECT_EQ(p.pixel(S + 5, T + 5), Rgb(r.Swatch));
        EXPECT_EQ(p.pixel(S + 11, T + 5), Rgb(r.Background));

        // The text from left + 33, at the bottom of the drawn part, in the font's colour.
        const QString text = r.Index == 0 ? QStringLiteral("sin(x)") : QStringLiteral("x^2");
        const TRect textRect = MakeRect(4 + 33, top + 1, w - 4, top + 16);
        TFont font = List->ListFont();
        const int textHeight = QFontMetrics(font.QtFont()).height();
        EXPECT_TRUE(
            HoldsText(p, textRect, textRect.Left, textRect.Bottom - textHeight, text, font));
    }
    // Below the items: the list's colour.
    EXPECT_EQ(p.pixel(80, 2 + 34 + 5), Rgb(clWhite));
}

// At twice the density every line of the frame, the check box and the swatch frame is one
// pixel of the list wide: two solid rows or columns of the device, never every other pixel.
TEST_F(GraphListTest, LinesAreWholeLogicalPixelsAtTwiceTheDensity) {
    Add("sin(x)", 0x00FF00);
    Add("x^2", 0xFF0000, false);
    List->SetItemIndex(-1);
    const int w = List->width(), h = List->height();
    QImage p(2 * w, 2 * h, QImage::Format_RGB32);
    p.setDevicePixelRatio(2);
    p.fill(Qt::magenta);
    List->render(&p);
    p.setDevicePixelRatio(1);
    // Device pixels (x, y) … (x + 2·Length − 1, y) or downwards, two deep.
    const auto solid = [&](int X, int Y, int Length, bool Across, QRgb Colour) {
        int wrong = 0;
        for (int i = 0; i < 2 * Length; ++i)
            for (int d = 0; d < 2; ++d) {
                const QPoint q =
                    Across ? QPoint(2 * X + i, 2 * Y + d) : QPoint(2 * X + d, 2 * Y + i);
                if (p.pixel(q) != Colour) ++wrong;
            }
        return wrong;
    };
    // The two-pixel frame.
    EXPECT_EQ(solid(0, 0, w, true, Rgb(FormBg)), 0);
    EXPECT_EQ(solid(0, 0, h, false, Rgb(FormBg)), 0);
    EXPECT_EQ(solid(1, 1, w - 2, true, Rgb(clGray)), 0);
    EXPECT_EQ(solid(w - 2, 1, h - 2, false, Rgb(clGray)), 0);
    EXPECT_EQ(solid(1, h - 2, w - 2, true, Rgb(clGray)), 0);
    for (const int index : {0, 1}) {
        SCOPED_TRACE(index);
        const int T = 2 + 17 * index + 3;
        // The check box, 11 × 11 at x 5, and the swatch frame at x 21.
        for (const int L : {5, 21}) {
            EXPECT_EQ(solid(L, T, 11, true, Rgb(clBlack)), 0) << L;
            EXPECT_EQ(solid(L, T + 10, 11, true, Rgb(clBlack)), 0) << L;
            EXPECT_EQ(solid(L, T, 11, false, Rgb(clBlack)), 0) << L;
            EXPECT_EQ(solid(L + 10, T, 11, false, Rgb(clBlack)), 0) << L;
        }
    }
}

TEST_F(GraphListTest, FocusRectangleInvertsEveryOtherPixelAroundTheSelectedItem) {
    Add("x", 0);
    Add("x+1", 0);
    List->SetItemIndex(1);
    List->show();
    QApplication::setActiveWindow(List.get());
    List->setFocus();
    ASSERT_TRUE(List->hasFocus());
    const QImage p = Picture();
    // The drawn part of item 1: columns 4 … width − 5, rows 20 … 34 of the control.
    const int right = List->width() - 5;
    const QRgb inverted = qRgb(255 - 192, 255 - 192, 255 - 192);
    for (QPoint q : {QPoint(4, 20), QPoint(6, 20), QPoint(right, 33), QPoint(4, 28)})
        EXPECT_EQ(p.pixel(q), inverted) << q.x() << "," << q.y();
    for (QPoint q : {QPoint(5, 20), QPoint(4, 21), QPoint(right, 34), QPoint(17, 27)})
        EXPECT_EQ(p.pixel(q), Rgb(clSilver)) << q.x() << "," << q.y();
    // The other item has none.
    EXPECT_EQ(p.pixel(4, 3), Rgb(clWhite));

    List->clearFocus();
    EXPECT_EQ(Picture().pixel(4, 20), Rgb(clSilver));
}

TEST_F(GraphListTest, EmptyTextIsFourSilverDashesAndLongTextsAreCut) {
    Add("", 0);
    Graph.Series().Add().SetParametric(true);
    TFunction& named = Graph.Series().Add();
    named.SetParametric(true);
    named.SetFormula(0, "cos(t)");
    named.SetCaption("Круг");
    Add(std::string(5000, 'x'), 0);

    EXPECT_EQ(List->Items().Get(0), QString());
    EXPECT_EQ(List->Items().Get(1), QString()); // parametric: its caption, none yet
    EXPECT_EQ(List->Items().Get(2), QStringLiteral("Круг"));
    EXPECT_EQ(List->Items().Get(3).size(), 4000);
    EXPECT_EQ(Graph.Series().GetItem(3).Formula().size(), 5000u);

    const QImage p = Picture();
    TFont font = List->ListFont();
    font.Color = clSilver;
    const TRect textRect = MakeRect(37, 3, List->width() - 4, 18);
    const int y = textRect.Top + (textRect.Height() - QFontMetrics(font.QtFont()).height()) / 2;
    EXPECT_TRUE(HoldsText(p, textRect, textRect.Left, y, QStringLiteral("----"), font));
}

TEST_F(GraphListTest, HitSquareTogglesOnPressOnly) {
    Add("x", 0);
    Add("x+1", 0);
    struct Case {
        QPoint Client;
        int Item;
        bool Toggles;
    };
    const Case cases[] = {
        {{1, 1}, 0, true},   {{16, 15}, 0, true},
        {{8, 8}, 0, true},   {{0, 8}, 0, false},  // the item's frame column
        {{17, 8}, 0, false},                      // right of the square: selects only
        {{8, 0}, 0, false},  {{8, 16}, 0, false}, // top and bottom rows of the item
        {{8, 25}, 1, true},  {{60, 25}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Client.x() << "," << c.Client.y());
        List->SetItemIndex(-1);
        const bool before = Graph.Series().GetItem(c.Item).Visible();
        Press(At(c.Client.x(), c.Client.y()));
        Release(At(c.Client.x(), c.Client.y()));
        EXPECT_EQ(Graph.Series().GetItem(c.Item).Visible(), before != c.Toggles);
        EXPECT_EQ(ItemVisible(List->Items().Value(c.Item)), before != c.Toggles);
        EXPECT_EQ(List->ItemIndex(), c.Item); // the press also selects
    }
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(GraphListTest, DoubleClickOnTheCheckBoxTogglesOnce) {
    Add("x", 0);
    QSignalSpy dbl(List.get(), &TCustomListBox2::DblClick);
    const QPoint p = At(8, 8);
    // Press, release, then the second press as the double-click message, release.
    Press(p);
    Release(p);
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(p), QPointF(List->mapToGlobal(p)),
                       Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List.get(), &second);
    Release(p);
    EXPECT_FALSE(Graph.Series().GetItem(0).Visible());
    EXPECT_EQ(dbl.count(), 1);
}

TEST_F(GraphListTest, SpaceTogglesTheSelectedItemsCheckBoxOnly) {
    Add("x", 0);
    Add("x+1", 0);
    QTest::keyClick(List.get(), Qt::Key_Space); // nothing selected: nothing toggles
    EXPECT_TRUE(Graph.Series().GetItem(0).Visible());
    EXPECT_TRUE(Graph.Series().GetItem(1).Visible());

    List->SetItemIndex(1);
    QTest::keyClick(List.get(), Qt::Key_Space);
    EXPECT_TRUE(Graph.Series().GetItem(0).Visible());
    EXPECT_FALSE(Graph.Series().GetItem(1).Visible());
    EXPECT_FALSE(ItemVisible(List->Items().Value(1)));
    EXPECT_EQ(List->ItemIndex(), 1);
    QTest::keyClick(List.get(), Qt::Key_Space);
    EXPECT_TRUE(Graph.Series().GetItem(1).Visible());

    QTest::keyClick(List.get(), Qt::Key_Space, Qt::ControlModifier); // not the plain key
    EXPECT_TRUE(Graph.Series().GetItem(1).Visible());
    EXPECT_TRUE(Errors.Messages.empty());
}

TEST_F(GraphListTest, SelectionSurvivesARebuildOfTheSameCount) {
    for (int i = 0; i < 3; ++i)
        Add("x+" + std::to_string(i), 0);
    QSignalSpy clicks(List.get(), &TCustomListBox2::ItemClick);
    QSignalSpy changes(List.get(), &TGraphList::Changed);

    List->SetItemIndex(1); // from code: no click
    EXPECT_EQ(clicks.count(), 0);

    Graph.Series().GetItem(1).SetFormula(0, "tan(x)");
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(List->Items().Get(1), QStringLiteral("tan(x)"));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(changes.count(), 1);

    // The count changes: no selection restored, no click; the caller selects.
    Add("x", 0);
    EXPECT_EQ(List->ItemIndex(), -1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(changes.count(), 2);

    // A user's selection by mouse clicks, once per change.
    Press(At(80, 17 * 2 + 5));
    Release(At(80, 17 * 2 + 5));
    EXPECT_EQ(List->ItemIndex(), 2);
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyClick(List.get(), Qt::Key_Down);
    EXPECT_EQ(List->ItemIndex(), 3);
    EXPECT_EQ(clicks.count(), 3);
    // Dragging with the button held selects the line under the mouse; it toggles nothing.
    Press(At(80, 5));
    QMouseEvent drag(QEvent::MouseMove, QPointF(At(8, 17 + 8)),
                     QPointF(List->mapToGlobal(At(8, 17 + 8))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(List.get(), &drag);
    Release(At(8, 17 + 8));
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 5);
    EXPECT_TRUE(Graph.Series().GetItem(1).Visible());
}

TEST_F(GraphListTest, ASetterInAClickHandlerRebuildsAgainAfterTheRunningRebuild) {
    Add("x", 0);
    List->SetItemIndex(0);
    int calls = 0;
    QObject::connect(List.get(), &TCustomListBox2::ItemClick, List.get(), [&] {
        if (++calls == 1) Graph.Series().GetItem(0).SetColor(0x123456);
    });
    Graph.Series().GetItem(0).SetFormula(0, "x+1");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ItemColor(List->Items().Value(0)), 0x123456u);
    EXPECT_EQ(List->ItemIndex(), 0);
}

TEST(GraphListBinding, TakingAGraphOverAndUnbinding) {
    TRecordingErrors errors;
    auto graph = std::make_unique<TGraph>();
    AddFunction(graph->Series(), "x", 0);
    auto first = std::make_unique<TGraphList>(nullptr, errors);
    first->SetGraph(graph.get());
    EXPECT_EQ(graph->GraphList(), first.get());
    EXPECT_EQ(first->Items().Count(), 1);

    auto second = std::make_unique<TGraphList>(nullptr, errors);
    second->SetGraph(graph.get());
    EXPECT_EQ(graph->GraphList(), second.get());
    EXPECT_EQ(second->Items().Count(), 1);
    // The first list let the graph go and emptied itself.
    EXPECT_EQ(first->Graph(), nullptr);
    EXPECT_EQ(first->Items().Count(), 0);
    AddFunction(graph->Series(), "x^2", 0);
    EXPECT_EQ(second->Items().Count(), 2);
    EXPECT_EQ(first->Items().Count(), 0);

    // A destroyed list unbinds; a destroyed graph leaves its list unbound and empty.
    second.reset();
    EXPECT_EQ(graph->GraphList(), nullptr);
    first->SetGraph(graph.get());
    EXPECT_EQ(first->Items().Count(), 2);
    graph.reset();
    EXPECT_EQ(first->Graph(), nullptr);
    EXPECT_EQ(first->Items().Count(), 0);
    EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(GraphListTest, AThousandFunctionsScroll) {
    EXPECT_FALSE(List->ScrollBarShown());
    {
        TSeriesUpdate update(Graph.Series());
        for (int i = 0; i < TSeries::Capacity; ++i)
            AddFunction(Graph.Series(), "x+" + std::to_string(i), static_cast<TColor>(i));
    }
    EXPECT_EQ(List->Items().Count(), 1000);
    EXPECT_TRUE(List->ScrollBarShown());
    EXPECT_LT(List->ClientWidth(), List->width() - 4);

    List->SetItemIndex(999);
    const int page = List->Geometry().PageSize();
    EXPECT_EQ(List->TopIndex(), 1000 - page);
    EXPECT_EQ(List->ItemAtPos(QPoint(5, (page - 1) * 17 + 3), true), 999);

    // A rebuild of the same count keeps the place in the list.
    Graph.Series().GetItem(999).SetFormula(0, "x");
    EXPECT_EQ(List->TopIndex(), 1000 - page);
    EXPECT_EQ(List->ItemIndex(), 999);

    // The last line's check box toggles the last function.
    const QPoint box = At(5, (page - 1) * 17 + 5);
    Press(box);
    Release(box);
    EXPECT_FALSE(Graph.Series().GetItem(999).Visible());
}

TEST_F(GraphListTest, ALineWhoseFormulaDoesNotBuildSaysWhyInItsTooltip) {
    Add("x^2", clRed);
    Add("sin(х)", clGray); // the Russian х
    Add("tan(x)", clGray, false);
    List->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(List.get()));
    const auto tipAt = [&](int Line) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint p = At(40, Line * 17 + 8);
        QHelpEvent help(QEvent::ToolTip, p, List->mapToGlobal(p));
        QApplication::sendEvent(List.get(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(0), QString());
    EXPECT_EQ(List->ItemFault(0), QString());
    // The text the graph's warning mark gives for the same object.
    Graph.Render();
    ASSERT_EQ(Graph.FormulaFaults().size(), 1u);
    const QString shown = QString::fromStdString(FaultText(Graph.FormulaFaults()[0]));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("«sin(х)»:\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral("латинскую «x»")));
    EXPECT_EQ(tipAt(1), shown);
    // A hidden line is explained too; below the lines there is nothing.
    EXPECT_TRUE(tipAt(2).contains(QStringLiteral("tg")));
    EXPECT_EQ(tipAt(4), QString());
    // Mended, the line has no tooltip any more, also before the graph drew again.
    Graph.Series().GetItem(1).SetFormula(0, "sin(x)");
    EXPECT_EQ(tipAt(1), QString());
    QToolTip::hideText();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

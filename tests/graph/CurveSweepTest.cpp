// Curves sampled a run of columns at a time and on several threads against the pictures of the
// per-point walk: the same bytes for every view, formula, parameter and drawing option.
#include "tests/graph/GraphTestSupport.h"

#include "expr/TreeParser.h"
#include "graph/CurvePainter.h"
#include "graph/CurveSampler.h"
#include "graph/SamplePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// A curve of the table: y = f(x), or (x(t), y(t)) when TextY is given.
struct TCurveCase {
    std::string Text;
    std::string TextY;
    long double MinT = 0, MaxT = 0;
    int PointCount = 0;
};

struct TPictureCase {
    const char* Name;
    TViewRect View;
    std::vector<TCurveCase> Curves;
};

TCurveCase F(std::string Text) {
    return {std::move(Text), "", 0, 0, 0};
}

TCurveCase P(std::string X, std::string Y, long double MinT, long double MaxT, int Steps) {
    return {std::move(X), std::move(Y), MinT, MaxT, Steps};
}

// Views from the default to extreme ones: far zoomed out (poles in most columns), rows beyond
// the limit that pixels are held to, columns far narrower than x's spacing near 1e6, an offset
// view where the accumulated x drifts.
const TPictureCase Cases[] = {
    {"polynomials and parameters",
     MakeViewRect(-10, -10, 10, 10),
     {F("x^3/50-a*x"), F("x^2/10-b"), F("x^4/1000-x^2/20+1"), F("a*x+b")}},
    {"domains end inside the view",
     MakeViewRect(-10, -10, 10, 10),
     {F("ln(x)*2"), F("sqrt(9-x^2)"), F("sqrt(x)*a"), F("arcsin(x/4)*3"), F("lg(x^2)*2")}},
    {"poles and jumps",
     MakeViewRect(-10, -10, 10, 10),
     {F("tg(x)"), F("1/x"), F("1/(x-a)"), F("x/abs(x)*3"), F("ctg(x)*b")}},
    {"faults that raise",
     MakeViewRect(-10, -10, 10, 10),
     {F("sinh(x*500)"), F("power(x;-3)"), F("1/(x-x)"), F("log(x;2)"),
      F("sqr(sqr(sqr(x*1e400)))")}},
    {"far zoomed out", MakeViewRect(-1e6, -50, 1e6, 50), {F("tg(x)"), F("sin(x)*40"), F("1/x")}},
    {"rows beyond the pixels' limit",
     MakeViewRect(-10, -10, 10, 10),
     {F("x*1e9"), F("-1/(x-0.05)^4"), F("x^3*1e300"), F("(x-3)*2e8")}},
    {"near one pole", MakeViewRect(1.5707, -1e5, 1.5709, 1e5), {F("tg(x)"), F("-tg(x)/2")}},
    {"narrow columns far out",
     MakeViewRect(1e6, -1, 1e6 + 1e-9, 1),
     {F("sin(x)"), F("(x-1e6)*1e9-0.5"), F("sqrt(x-1e6-5e-10)*3e4")}},
    {"parametric curves",
     MakeViewRect(-8, -8, 8, 8),
     {P("6*sin(3*t)+a", "6*sin(2*t)", 0, 6.2832L, 2000), P("1/t", "t", -5, 5, 333),
      P("sqrt(t)", "ln(t)", -2, 40, 500), F("sin(x)*3")}},
    {"mixed",
     MakeViewRect(-6, -4, 6, 4),
     {F("sin(x)*3"), P("cos(t)*5", "sin(t)*b", 0, 7, 150), F("tg(x)"), F("sqrt(4-x^2)")}},
};

constexpr int ImageW = 420, ImageH = 320;
const TRect Plot = MakeRect(12, 4, 405, 297);

QImage Blank() {
    QImage image(ImageW, ImageH, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TColor ColorOf(size_t i) {
    return static_cast<TColor>(0x2050A0 * (i + 1)) & 0xFFFFFF;
}

// The parameters a and b with their values, in both evaluators.
void SetParameters(TTreeParser& Parser, TTreeParser& ParserY, long double A, long double B) {
    for (TTreeParser* p : {&Parser, &ParserY}) {
        p->SetVariable("a", A);
        p->SetVariable("b", B);
    }
}

// The curves drawn one by one on this thread: by the per-point walk (the reference), or
// through DrawFunctionLine and DrawParametricCurve.
QImage PictureOneByOne(const TPictureCase& Case, TTreeParser& Parser, TTreeParser& ParserY,
                       bool Breaks, bool Smooth, bool PerPoint) {
    QImage image = Blank();
    TCanvas canvas(image);
    canvas.SetSmoothLines(Smooth);
    for (size_t i = 0; i < Case.Curves.size(); ++i) {
        const TCurveCase& c = Case.Curves[i];
        EXPECT_TRUE(Parser.SetText(CleanText(c.Text))) << c.Text;
        if (c.TextY.empty()) {
            (PerPoint ? DrawFunctionLinePerPoint : DrawFunctionLine)(canvas, Plot, Case.View,
                                                                     Parser, ColorOf(i), Breaks);
            continue;
        }
        EXPECT_TRUE(ParserY.SetText(CleanText(c.TextY))) << c.TextY;
        TParamFunc range;
        range.MinT = c.MinT;
        range.MaxT = c.MaxT;
        range.PointCount = c.PointCount;
        (PerPoint ? DrawParametricCurvePerPoint : DrawParametricCurve)(
            canvas, Plot, Case.View, Parser, ParserY, range, ColorOf(i), Breaks);
    }
    return image;
}

QImage ReferencePicture(const TPictureCase& Case, TTreeParser& Parser, TTreeParser& ParserY,
                        bool Breaks, bool Smooth) {
    return PictureOneByOne(Case, Parser, ParserY, Breaks, Smooth, true);
}

// The plotted objects of a case.
std::deque<TFunction> Functions(const TPictureCase& Case) {
    std::deque<TFunction> functions;
    for (size_t i = 0; i < Case.Curves.size(); ++i) {
        const TCurveCase& c = Case.Curves[i];
        TFunction& f = functions.emplace_back();
        f.SetColor(ColorOf(i));
        f.SetFormula(0, c.Text);
        if (!c.TextY.empty()) {
            f.SetParametric(true);
            f.SetFormula(1, c.TextY);
            f.SetParamFunc({c.PointCount, c.MinT, c.MaxT});
        }
    }
    return functions;
}

std::vector<const TFunction*> Pointers(const std::deque<TFunction>& Functions) {
    std::vector<const TFunction*> result;
    for (const TFunction& f : Functions)
        result.push_back(&f);
    return result;
}

QImage SampledPicture(TCurveSampler& Sampler, const TPictureCase& Case,
                      const std::vector<const TFunction*>& Curves, const TTreeParser& Parser,
                      const TTreeParser& ParserY, bool Breaks, bool Smooth) {
    QImage image = Blank();
    TCanvas canvas(image);
    canvas.SetSmoothLines(Smooth);
    Sampler.Draw(canvas, Plot, Case.View, Parser, ParserY, Curves, Breaks);
    return image;
}

int PixelsNotWhite(const QImage& Image) {
    int count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            count += Image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

class CurveSweepTest : public ::testing::Test {
protected:
    QApplication& App = TestApp();
};

TEST_F(CurveSweepTest, PicturesEqualThePerPointWalkByteForByte) {
    // Three threads even on a machine with fewer processors: the runs of a curve and the curves
    // really are spread.
    TSamplePool pool(3);
    TCurveSampler sampler(pool);
    TTreeParser parser, parserY;
    SetParameters(parser, parserY, 1.5L, -2.25L);
    for (const TPictureCase& c : Cases) {
        const std::deque<TFunction> functions = Functions(c);
        const std::vector<const TFunction*> curves = Pointers(functions);
        for (const bool breaks : {false, true})
            for (const bool smooth : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + (breaks ? ", breaks" : "") +
                             (smooth ? ", smooth" : ""));
                const QImage reference = ReferencePicture(c, parser, parserY, breaks, smooth);
                ASSERT_GT(PixelsNotWhite(reference), 50);
                EXPECT_EQ(PictureOneByOne(c, parser, parserY, breaks, smooth, false), reference);
                EXPECT_EQ(SampledPicture(sampler, c, curves, parser, parserY, breaks, smooth),
                          reference);
            }
    }
}

TEST_F(CurveSweepTest, OneLongCurveCutIntoRunsIsTheSame) {
    // A single curve over a wide plot is cut into many runs; breaks look across their ends.
    TSamplePool pool(2);
    TCurveSampler sampler(pool);
    TTreeParser parser, parserY;
    const TPictureCase wide{"wide", MakeViewRect(-40, -6, 40, 6), {F("tg(x)+sqrt(30-x)")}};
    const std::deque<TFunction> functions = Functions(wide);
    const TRect plot = MakeRect(0, 0, 1999, 299);
    for (const bool breaks : {false, true}) {
        QImage reference(2000, 300, QImage::Format_RGB32), sampled(2000, 300, QImage::Format_RGB32);
        reference.fill(Qt::white);
        sampled.fill(Qt::white);
        {
            TCanvas canvas(reference);
            parser.SetText("tg(x)+sqrt(30-x)");
            DrawFunctionLinePerPoint(canvas, plot, wide.View, parser, ColorOf(0), breaks);
        }
        {
            TCanvas canvas(sampled);
            sampler.Draw(canvas, plot, wide.View, parser, parserY, Pointers(functions), breaks);
        }
        EXPECT_EQ(sampled, reference) << breaks;
    }
}

TEST_F(CurveSweepTest, EachPictureReadsTheParametersAsTheyAreThen) {
    // The sampler's threads keep evaluators of their own between pictures: a value written
    // into the graph's cell, and a parameter added later, must reach them.
    TSamplePool pool(3);
    TCurveSampler sampler(pool);
    TTreeParser parser, parserY;
    const TPictureCase c{"parameters",
                         MakeViewRect(-10, -10, 10, 10),
                         {F("x^3/50-a*x"), F("a*x+b"), P("a*cos(t)", "b*sin(t)", 0, 7, 300)}};
    const std::deque<TFunction> functions = Functions(c);
    const std::vector<const TFunction*> curves = Pointers(functions);
    long double* a = parser.SetVariable("a", 1);
    parser.SetVariable("b", 2);
    long double* bY = parserY.SetVariable("b", 3);
    parserY.SetVariable("a", 0);
    for (const long double value : {1.0L, 2.5L, -4.0L}) {
        *a = value;
        *bY = value + 1;
        const QImage reference = ReferencePicture(c, parser, parserY, false, false);
        EXPECT_EQ(SampledPicture(sampler, c, curves, parser, parserY, false, false), reference)
            << static_cast<double>(value);
    }
    // A new name, then the old ones gone: the threads' evaluators are built anew.
    parser.SetVariable("c", 7);
    *a = 3;
    EXPECT_EQ(SampledPicture(sampler, c, curves, parser, parserY, true, false),
              ReferencePicture(c, parser, parserY, true, false));
}

// A path's segments drawn one at a time with MoveTo and LineTo, each unless a break came
// between its ends or both lie above the picture, or both below it (left of it for a
// parametric curve), then the last pixel: what TPathPainter's pixels must equal.
void DrawSegmentBySegment(TCanvas& Canvas, const TRect& Plot, TColor Color, bool Parametric,
                          const TCurvePath& Path) {
    Canvas.SetClipRect(MakeRect(Plot.Left, Plot.Top, Plot.Right + 1, Plot.Bottom + 1));
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    Canvas.SetPenColor(Color);
    const int h = Canvas.Height();
    std::optional<QPoint> previous;
    for (const TPathStep& s : Path) {
        if (s.Break) {
            previous.reset();
            continue;
        }
        if (previous) {
            const int px = previous->x(), py = previous->y();
            const bool off =
                (py < 0 && s.Y < 0) || (Parametric ? px < 0 && s.X < 0 : py > h && s.Y > h);
            if (!off) {
                Canvas.MoveTo(px, py);
                Canvas.LineTo(s.X, s.Y);
            }
        }
        previous = QPoint(s.X, s.Y);
    }
    if (previous) Canvas.SetPixel(previous->x(), previous->y(), Color);
    Canvas.ClearClipRect();
}

// Paths with what the painter takes short cuts over: runs along a row (both ways), stretches
// above and below the plot area inside the picture and beyond it, steep jumps across the plot
// area, breaks and lone points.
std::vector<TCurvePath> PainterPaths() {
    std::vector<TCurvePath> paths;
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % n);
    };
    // Rows to stay on: inside the plot area, just outside it, beyond the picture.
    const int rows[] = {Plot.Top,   Plot.Top - 1, 0,   -3,      Plot.Bottom, Plot.Bottom + 1,
                        ImageH - 1, ImageH + 5,   150, -100000, 2147483647};
    for (int k = 0; k < 40; ++k) {
        TCurvePath path;
        const bool parametric = k % 4 == 3;
        int x = Plot.Left, y = rows[next(11)];
        for (int i = 0; i < 400; ++i) {
            const int what = next(20);
            if (what == 0) {
                path.push_back({0, 0, true});
            } else if (what < 4) {
                y = rows[next(11)]; // a jump, maybe out of the plot area or the picture
            } else if (what < 12) {
                // stays on its row
            } else {
                y = static_cast<int>(
                    std::clamp<int64_t>(int64_t(y) + next(7) - 3, -2147483647, 2147483647));
            }
            x += parametric ? next(9) - 4 : 1;
            path.push_back({x, y, false});
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

TEST_F(CurveSweepTest, PathPainterDrawsEverySegmentsPixels) {
    const std::vector<TCurvePath> paths = PainterPaths();
    for (const qreal ratio : {1.0, 2.0})
        for (const bool smooth : {false, true}) {
            SCOPED_TRACE(std::to_string(ratio) + (smooth ? ", smooth" : ""));
            QImage painted(QSize(ImageW, ImageH) * ratio, QImage::Format_RGB32);
            painted.setDevicePixelRatio(ratio);
            painted.fill(Qt::white);
            QImage reference = painted;
            {
                TCanvas canvas(painted);
                canvas.SetSmoothLines(smooth);
                for (size_t i = 0; i < paths.size(); ++i) {
                    // Pieces as the sampler hands them over: a path cut anywhere.
                    TPathPainter painter(canvas, Plot, ColorOf(i), i % 4 == 3);
                    const size_t cut = paths[i].size() * (i % 5) / 5;
                    painter.Draw(TCurvePath(paths[i].begin(), paths[i].begin() + cut));
                    painter.Draw(TCurvePath(paths[i].begin() + cut, paths[i].end()));
                    painter.Finish();
                }
            }
            {
                TCanvas canvas(reference);
                canvas.SetSmoothLines(smooth);
                for (size_t i = 0; i < paths.size(); ++i)
                    DrawSegmentBySegment(canvas, Plot, ColorOf(i), i % 4 == 3, paths[i]);
            }
            ASSERT_GT(PixelsNotWhite(reference), 2000);
            EXPECT_EQ(painted, reference);
        }
}

TEST(SamplePool, RunsEveryTaskOnceAndReportsThemInOrder) {
    for (const unsigned threads : {1u, 2u, 4u}) {
        TSamplePool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        for (const size_t count : {size_t(0), size_t(1), size_t(7), size_t(500)}) {
            std::vector<std::atomic<int>> runs(count);
            std::vector<unsigned> by(count, 99);
            std::vector<size_t> reported;
            std::atomic<bool> threadOutOfRange{false};
            pool.Run(
                count,
                [&](size_t i, unsigned thread) {
                    runs[i].fetch_add(1);
                    by[i] = thread;
                    if (thread >= threads) threadOutOfRange = true;
                },
                [&](size_t i) {
                    // Every task up to i has finished and shows its work.
                    EXPECT_EQ(runs[i].load(), 1);
                    EXPECT_NE(by[i], 99u);
                    reported.push_back(i);
                });
            EXPECT_FALSE(threadOutOfRange);
            ASSERT_EQ(reported.size(), count);
            for (size_t i = 0; i < count; ++i) {
                EXPECT_EQ(reported[i], i);
                EXPECT_EQ(runs[i].load(), 1);
            }
        }
    }
}

TEST(SamplePool, AStartedJobIsFinishedByTheNextStartOrTheEnd) {
    // A job the caller never finished must still run whole before the next begins, and before
    // the pool goes: the tasks use the caller's objects.
    std::vector<std::atomic<int>> first(300), second(300);
    {
        TSamplePool pool(2);
        pool.Start(first.size(), [&](size_t i, unsigned) { first[i].fetch_add(1); });
        EXPECT_TRUE(pool.Started());
        pool.Start(second.size(), [&](size_t i, unsigned) { second[i].fetch_add(1); });
        for (const auto& n : first)
            EXPECT_EQ(n.load(), 1);
        size_t reported = 0;
        pool.Finish([&](size_t i) { EXPECT_EQ(i, reported++); });
        EXPECT_EQ(reported, second.size());
        EXPECT_FALSE(pool.Started());
        pool.Start(first.size(), [&](size_t i, unsigned) { first[i].fetch_add(1); });
    }
    for (const auto& n : first)
        EXPECT_EQ(n.load(), 2);
    for (const auto& n : second)
        EXPECT_EQ(n.load(), 1);
}

} // namespace

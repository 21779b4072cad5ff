// SVG and PDF pictures: opened by other programs, they show what the BMP export shows.
#include "GraphTestSupport.h"

#include "graph/PictureFiles.h"
#include "platform/core/DecimalSeparator.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TRun {
    int Status = -1;
    QByteArray Output;
};

TRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

bool Have(const char* tool) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// How far p lies from the background towards colour c (1 = c itself), and how far off that
// line it lies.
struct TTowards {
    double Part;
    double Off;
};

TTowards Towards(QRgb p, QRgb c, QRgb bg) {
    const double d[3] = {double(qRed(c)) - qRed(bg), double(qGreen(c)) - qGreen(bg),
                         double(qBlue(c)) - qBlue(bg)};
    const double v[3] = {double(qRed(p)) - qRed(bg), double(qGreen(p)) - qGreen(bg),
                         double(qBlue(p)) - qBlue(bg)};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double part = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / dd;
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off += (v[i] - part * d[i]) * (v[i] - part * d[i]);
    return {part, std::sqrt(off)};
}

bool Tinted(QRgb p, QRgb c, QRgb bg, double part) {
    const TTowards t = Towards(p, c, bg);
    return t.Part >= part && t.Off < 70;
}

// Whether a pixel within one pixel of (x, y) passes the test.
template <class Test> bool Near(const QImage& image, int x, int y, Test&& test) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
                test(image.pixel(px, py)))
                return true;
        }
    return false;
}

struct TMatch {
    int Curve = 0;        // curve pixels of the raster export
    int Missed = 0;       // of them with no tinted pixel near in the vector picture
    int Strong = 0;       // clearly tinted pixels of the vector picture
    int StrongAstray = 0; // of them with no curve pixel near in the raster export
};

// Compares where a curve of colour c lies in the raster export and the rasterised vector file.
TMatch MatchCurve(const QImage& raster, const QImage& vector, QRgb c, QRgb bg) {
    TMatch m;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x) {
            if (raster.pixel(x, y) == c) {
                ++m.Curve;
                if (!Near(vector, x, y, [&](QRgb p) { return Tinted(p, c, bg, 0.3); })) ++m.Missed;
            }
            if (y < vector.height() && x < vector.width() &&
                Tinted(vector.pixel(x, y), c, bg, 0.75)) {
                ++m.Strong;
                if (!Near(raster, x, y, [&](QRgb p) { return p == c; })) ++m.StrongAstray;
            }
        }
    return m;
}

// A 690 × 460 graph with a curve and a parametric curve, as the picture menu exports it.
class VectorExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ApplyMainGraphSettings(graph);
        graph.resize(690, 460);
        AddFunction(graph, "sin(x)*3", 0x0000FF);
        TFunction& circle = AddFunction(graph, "4*cos(t)", 0xC06000);
        circle.SetParametric(true);
        circle.SetFormula(1, "4*sin(t)");
        circle.SetMinT(0);
        circle.SetMaxT(7);
        circle.SetPointCount(300);
        raster = graph.ExportedPicture();
    }

    QString Write(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    // The vector file rasterised by another program at one pixel per pixel.
    QImage Rasterised(int Kind) {
        if (Kind == pkSvg) {
            const QString svg = Write("a.svg", graph.VectorPicture(pkSvg));
            const QString png = dir.filePath("svg.png");
            EXPECT_EQ(RunTool("rsvg-convert", {"-b", "white", "-o", png, svg}).Status, 0);
            return QImage(png).convertToFormat(QImage::Format_RGB32);
        }
        const QString pdf = Write("a.pdf", graph.VectorPicture(pkPdf));
        EXPECT_EQ(RunTool("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf, dir.filePath("pdf")})
                      .Status,
                  0);
        return QImage(dir.filePath("pdf.png")).convertToFormat(QImage::Format_RGB32);
    }

    QApplication& app = TestApp(); // before the graph
    TGraph graph;
    QImage raster;
    QTemporaryDir dir;
};

TEST_F(VectorExportTest, CurvesLieWhereTheRasterExportHasThem) {
    if (!Have("rsvg-convert") || !Have("pdftoppm"))
        GTEST_SKIP() << "rsvg-convert and pdftoppm (librsvg2-bin, poppler-utils) are needed";
    const QRgb bg = Rgb(graph.ColorBg());
    for (int kind : {pkSvg, pkPdf}) {
        SCOPED_TRACE(kind == pkSvg ? "SVG" : "PDF");
        const QImage vector = Rasterised(kind);
        ASSERT_FALSE(vector.isNull());
        // The strip is left out as in the raster export; a PDF page is whole points.
        EXPECT_EQ(vector.width(), kind == pkSvg ? 690 : 691);
        EXPECT_NEAR(vector.height(), 443, 1);
        for (QRgb colour : {Rgb(0x0000FF), Rgb(0xC06000)}) {
            const TMatch m = MatchCurve(raster, vector, colour, bg);
            EXPECT_GT(m.Curve, 300);
            EXPECT_GT(m.Strong, 300);
            // Where two curves cross, either may lie on top: a few pixels may differ.
            EXPECT_LE(m.Missed, m.Curve / 100) << m.Missed << " of " << m.Curve;
            EXPECT_LE(m.StrongAstray, m.Strong / 100) << m.StrongAstray << " of " << m.Strong;
        }
        // The grid, the axes and the frames are there as in the raster: the x axis row and
        // the frame's left column are dark all along.
        const TRect& plot = graph.PlotRect();
        const int axisRow = graph.WorldToPixel(0, 0).y();
        int dark = 0;
        for (int x = plot.Left + 5; x < plot.Right - 5; ++x)
            dark += Near(vector, x, axisRow, [](QRgb p) { return qGray(p) < 100; }) ? 1 : 0;
        EXPECT_GE(dark, plot.Width() - 10 - 20); // a few pixels under the curves
        int frame = 0;
        for (int y = plot.Top + 5; y < plot.Bottom - 5; ++y)
            frame += Near(vector, plot.Left - 1, y, [](QRgb p) { return qGray(p) < 100; }) ? 1 : 0;
        EXPECT_EQ(frame, plot.Height() - 10);
    }
}

TEST_F(VectorExportTest, SteepCurvesStayInsideThePlotArea) {
    if (!Have("rsvg-convert") || !Have("pdftoppm"))
        GTEST_SKIP() << "rsvg-convert and pdftoppm (librsvg2-bin, poppler-utils) are needed";
    graph.Series().Clear();
    AddFunction(graph, "tg(x)*1e9", 0x0000FF); // rows far beyond the picture
    const TRect& plot = graph.PlotRect();
    for (int kind : {pkSvg, pkPdf}) {
        SCOPED_TRACE(kind == pkSvg ? "SVG" : "PDF");
        const QImage vector = Rasterised(kind);
        int inside = 0, outside = 0;
        for (int y = 0; y < vector.height(); ++y)
            for (int x = 0; x < vector.width(); ++x)
                if (Tinted(vector.pixel(x, y), Rgb(0x0000FF), Rgb(graph.ColorBg()), 0.3)) {
                    const bool in = x >= plot.Left - 1 && x <= plot.Right + 1 &&
                                    y >= plot.Top - 1 && y <= plot.Bottom + 1;
                    ++(in ? inside : outside);
                }
        EXPECT_GT(inside, 200);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(VectorExportTest, PdfHoldsTheAxisNumbersAsTextInTheirPlaces) {
    if (!Have("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is needed";
    const QString pdf = Write("a.pdf", graph.VectorPicture(pkPdf));
    const TRun run = RunTool("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_EQ(run.Status, 0);
    const QString text = QString::fromUtf8(run.Output);
    const QString point = QString(QChar(DecimalSeparator()));
    // Each number below the plot area is centred under its grid line, each number on the left
    // stands on its line, within a pixel or two of what the raster export draws; one that the
    // picture's edge would cut is moved inside it, staying within half its height of its line.
    const QRegularExpression word(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
    const double px = 96.0 / 72.0;
    int below = 0, left = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble() * px, y0 = m.captured(2).toDouble() * px;
        const double x1 = m.captured(3).toDouble() * px, y1 = m.captured(4).toDouble() * px;
        QString number = m.captured(5);
        if (number == "x" || number == "y") continue;
        number.replace(point, ".");
        bool ok = false;
        const double v = number.toDouble(&ok);
        ASSERT_TRUE(ok) << number.toStdString();
        if (y0 > graph.PlotRect().Bottom) {
            ++below;
            EXPECT_NEAR((x0 + x1) / 2, graph.WorldToPixel(v, 0).x(), 2.5) << v;
        } else {
            ++left;
            EXPECT_LT(x1, graph.PlotRect().Left + 1) << v;
            const double line = graph.WorldToPixel(0, v).y();
            const double half = NumberMetrics(graph).TextHeight / 2.0;
            if (line - half < 0 || line + half > graph.height()) {
                // The word's box is the font's, a little taller than the ink.
                EXPECT_GE(y0, -3) << v;
                EXPECT_LE(y1, graph.height() + 3) << v;
                EXPECT_NEAR((y0 + y1) / 2, line, half + 3) << v;
            } else {
                EXPECT_NEAR((y0 + y1) / 2, line, 3) << v;
            }
        }
    }
    EXPECT_GE(below, 5);
    EXPECT_GE(left, 15);
}

TEST_F(VectorExportTest, SvgHoldsTextLinesAndShapes) {
    const QByteArray svg = graph.VectorPicture(pkSvg);
    EXPECT_TRUE(svg.contains("<svg width=\"690\" height=\"443\""));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 690 443\""));
    EXPECT_TRUE(svg.contains("<polyline"));
    EXPECT_FALSE(svg.contains("<image")); // no pixel picture inside
    const QString number = QString::fromStdString(AxisNumberText(5, 0, DecimalSeparator()));
    EXPECT_TRUE(svg.contains(">" + number.toUtf8() + "</text>"));
}

TEST_F(VectorExportTest, ChosenSizeKeepsWhatTheControlShows) {
    const TViewRect view = graph.View();
    const TRect plot = graph.PlotRect();
    const QByteArray svg = graph.VectorPicture(pkSvg, QSize(1920, 1080));
    EXPECT_TRUE(svg.contains("<svg width=\"1920\" height=\"1063\""));
    EXPECT_EQ(graph.View(), view);
    EXPECT_EQ(graph.PlotRect(), plot);
    graph.SetShowCoords(false);
    EXPECT_TRUE(graph.VectorPicture(pkSvg).contains("<svg width=\"690\" height=\"460\""));
    EXPECT_TRUE(graph.VectorPicture(pkBmp).isEmpty());
}

TEST_F(VectorExportTest, SavePictureWritesTheNewKinds) {
    struct Case {
        int Kind;
        const char* Name;
        QByteArray Start;
    };
    for (const Case& c : {Case{pkSvg, "p.svg", "<?xml"}, Case{pkPdf, "p.pdf", "%PDF-"}}) {
        const QString path = dir.filePath(c.Name);
        graph.SavePicture(path, c.Kind);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.Start)) << c.Name;
    }
}

} // namespace

namespace {

TEST(RenderVectorCommandTest, WritesSvgAndPdfFromTheExtensionOrTheOption) {
    TestApp();
    QTemporaryDir dir;
    struct Case {
        QString Name;
        QStringList Extra;
        QByteArray Start;
    };
    for (const Case& c : {Case{"a.svg", {}, "<?xml"}, Case{"a.PDF", {}, "%PDF-"},
                          Case{"b.bmp", {"--format", "svg"}, "<?xml"},
                          Case{"c.png", {"--format", "pdf"}, "%PDF-"}}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(
            QStringLiteral(CURVANA_CLI),
            QStringList{"render", QStringLiteral(SAMPLE_LIST), "-o", dir.filePath(c.Name)} +
                c.Extra);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile file(dir.filePath(c.Name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Name.toStdString();
        EXPECT_TRUE(file.readAll().startsWith(c.Start)) << c.Name.toStdString();
    }
}

} // namespace

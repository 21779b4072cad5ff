// Helpers of the graph's tests: the application object, a graph whose plot area has a chosen
// size, and pixel queries.
#pragma once

#include "graph/Graph.h"
#include "graph/GridSteps.h"
#include "graph/MainGraphSettings.h"
#include "graph/model/Series.h"
#include "platform/qt/Canvas.h"
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <memory>

// The application object with the program's own faces. Both live until the process ends and
// are never destroyed: at exit Qt's own statics (the font cache among them) go first, and taking
// the faces away after them would touch freed memory.
inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "graph_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    static TProgramFonts* fonts = new TProgramFonts;
    (void)fonts;
    return *app;
}

inline QRgb Rgb(TColor color) {
    return CanvasRgb(color);
}

// The numbers' text height ("Xy") and the sample label's width in the graph's font.
struct TNumberMetrics {
    int TextHeight;
    int LabelWidth;
};

inline TNumberMetrics NumberMetrics(const TGraph& graph) {
    const QFontMetrics metrics(graph.FontNumb().QtFont());
    return {metrics.height(),
            metrics.horizontalAdvance(QString::fromStdString(SampleLabel(graph.FracPartLen())))};
}

// A graph with the main window's settings, sized so that with single frames, both number
// margins and the coordinates strip the plot area spans PlotW × PlotH pixels (right − left,
// bottom − top).
inline std::unique_ptr<TGraph> MakeGraphWithPlot(int PlotW, int PlotH) {
    TestApp();
    auto graph = std::make_unique<TGraph>();
    ApplyMainGraphSettings(*graph);
    const TNumberMetrics m = NumberMetrics(*graph);
    // Plot left = label + 6, top = 1, right = W − 2, bottom = H − text height − 24.
    graph->resize(PlotW + m.LabelWidth + 8, PlotH + m.TextHeight + 25);
    return graph;
}

inline TFunction& AddFunction(TGraph& graph, const std::string& formula, TColor color) {
    TFunction& f = graph.Series().Add();
    f.SetColor(color);
    f.SetFormula(0, formula);
    return f;
}

// Whether the picture holds every pixel that `text` covers when written alone at (x, y) in
// the graph's number font.
inline bool HoldsText(const QImage& picture, const TGraph& graph, int x, int y,
                      const QString& text) {
    QImage alone(picture.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        TCanvas canvas(alone);
        TFont font = graph.FontNumb();
        font.Color = 0x0000FF;
        canvas.SetFont(font);
        canvas.TextOut(x, y, text);
    }
    int covered = 0;
    for (int py = 0; py < alone.height(); ++py)
        for (int px = 0; px < alone.width(); ++px)
            if (alone.pixel(px, py) == qRgb(255, 0, 0)) {
                ++covered;
                if (picture.pixel(px, py) != Rgb(graph.FontNumb().Color)) return false;
            }
    return covered > 0;
}

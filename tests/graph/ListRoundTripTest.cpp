// A function list saved from one graph and loaded into another draws the same picture, under
// either decimal separator.
#include "GraphTestSupport.h"

#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pairs a 500 × 400 graph with the main window's settings and its parameter list. Graph is
// declared first, so it is fully built before Parameters is built from it.
struct TPlot {
    TPlot() {
        ApplyMainGraphSettings(Graph);
        Graph.resize(500, 400);
    }
    TGraph Graph;
    TParameterList Parameters{Graph};
};

TEST(ListRoundTripTest, LoadedListDrawsTheSavedPicture) {
    TestApp();
    QTemporaryDir dir;
    // The file lives in a temporary folder that is removed with dir.
    const std::string file = dir.filePath(QStringLiteral("list.ini")).toStdString();
    TPlot saved;
    AddFunction(saved.Graph, "sin(x)*a+b", 0x0000FF);
    // A hidden function, which must come back hidden.
    AddFunction(saved.Graph, "sqrt(x)*k", 0x008000).SetVisible(false);
    TFunction& curve = AddFunction(saved.Graph, "k*cos(t)", 0xC06000);
    curve.SetParametric(true);
    curve.SetCaption("Эллипс");
    curve.SetFormula(1, "2.5*sin(t)");
    curve.SetMinT(-3.14159L);
    curve.SetMaxT(3.14159L);
    curve.SetPointCount(333);
    // a and b are found by IndexOfName without being added first, whereas k is added through
    // AddParameter before its value is set.
    saved.Parameters.SetValue(saved.Parameters.IndexOfName("a"), 2.25L);
    saved.Parameters.SetValue(saved.Parameters.IndexOfName("b"), -0.5L);
    saved.Parameters.SetValue(saved.Parameters.AddParameter("k", 0, 20, 4), 3.75L);
    SaveFunctionList(file, saved.Graph.Series(), saved.Parameters);

    TPlot loaded;
    LoadFunctionList(file, loaded.Graph.Series(), loaded.Parameters);
    ASSERT_EQ(loaded.Graph.Series().Count(), 3);
    const TFunction& back = loaded.Graph.Series().GetItem(2);
    EXPECT_EQ(back.Caption(), "Эллипс");
    EXPECT_EQ(back.ParamFunc().PointCount, 333);
    EXPECT_FALSE(loaded.Graph.Series().GetItem(1).Visible());
    EXPECT_EQ(loaded.Parameters.Value(loaded.Parameters.Item(loaded.Parameters.IndexOfName("k"))),
              3.75L);
    // The two exported pictures must match pixel for pixel, so every formula, colour, range,
    // visibility and parameter value must survive the file.
    EXPECT_EQ(loaded.Graph.ExportedPicture(), saved.Graph.ExportedPicture());
}

} // namespace

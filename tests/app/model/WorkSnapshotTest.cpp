// The user's work copied, put back exactly and named for the undo menu.
#include "app/model/WorkSnapshot.h"

#include "graph/model/FunctionListFile.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/Exception.h"
#include "tests/graph/model/FakeParameterHost.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh series, a parameter list over a FakeParameterHost, picture settings, and
// a count of series change notifications. Its own temp directory, named by the random seed and the
// test name, keeps runs apart, and the destructor removes it.
class WorkSnapshotTest : public testing::Test {
protected:
    WorkSnapshotTest() {
        // Counts every OnChange call, so a test can check that a restore notifies exactly once.
        Series.OnChange = [this](TSeries&) { ++SeriesNotifications; };
        Dir = fs::temp_directory_path() /
              ("curvana-snapshot-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Dir);
    }
    ~WorkSnapshotTest() override { fs::remove_all(Dir); }

    // The picture settings go into the snapshot, but Restore is only ever given the series and the
    // parameters.
    TWorkSnapshot Capture() const { return TWorkSnapshot::Capture(Series, Params, Picture); }

    // The list file the program would save now.
    std::string Saved() {
        const fs::path file = Dir / "list.ini";
        // Removed first, so the text read back comes only from this save.
        fs::remove(file);
        SaveFunctionList(file.string(), Series, Params);
        // Binary mode keeps the bytes as written, so two saves can be compared exactly.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const TParametr& Param(const std::string& Name) {
        // IndexOfName gives -1 for an absent name, so call this only for names that exist.
        return Params.Item(Params.IndexOfName(Name));
    }

    // Two ordinary functions around a parametric one with reals a list file cannot keep exactly,
    // and parameters c and d besides a and b.
    void MakeWork() {
        AddFunction(Series, "x^2", 0x0000FF);
        TFunction& circle = Series.Add();
        circle.SetCaption("Круг");
        circle.SetFormula(0, "cos(t)");
        circle.SetParametric(true);
        circle.SetFormula(1, "sin(t)");
        circle.SetColor(0x00FF00);
        circle.SetVisible(false);
        circle.SetMinT(0.1L);
        // 2*pi in long double and the 1/3 below need more than the 15 digits a list file keeps, so
        // only an exact restore passes the later checks.
        circle.SetMaxT(2 * 3.14159265358979323846264338327950288L);
        circle.SetPointCount(400);
        AddFunction(Series, "sin(x)*c", 0x123456);
        Params.AddParameter("c", -5, 7, 1.0L / 3);
        Params.StoreExpression(Params.IndexOfName("c"), "c/3");
        // StorePosition sets the position without selecting the parameter, unlike SetPosition in
        // the test below.
        Params.StorePosition(Params.IndexOfName("c"), 1);
        Params.AddParameter("d", 0, 100, 2);
        // A negative zero whose sign the snapshot must keep; signbit checks it after the restore.
        Params.SetValue(Params.IndexOfName("d"), -0.0L);
    }

    // Host is declared before Params because Params is built on it.
    FakeParameterHost Host;
    TParameterList Params{Host};
    TSeries Series;
    TPictureSettings Picture;
    int SeriesNotifications = 0;
    fs::path Dir;
};

TEST_F(WorkSnapshotTest, RestoreBringsBackEveryFieldAndTheSavedFile) {
    MakeWork();
    const TWorkSnapshot before = Capture();
    const std::string file = Saved();

    // Edits of every kind: functions deleted, changed and added; parameters deleted, added with
    // another case of a deleted name, changed in every field.
    Series.Delete(1);
    Series.GetItem(0).SetFormula(0, "x^3");
    Series.GetItem(1).SetColor(0);
    Series.GetItem(1).SetVisible(false);
    AddFunction(Series, "tg(x)", 5);
    Params.Select(Params.IndexOfName("c"));
    Params.SetExpression("c*c");
    Params.SetPosition(5);
    Params.Delete(Params.IndexOfName("c"));
    // "C" is added after "c" is deleted, so the restore must bring back the lower case name and
    // remove "C".
    Params.AddParameter("C", 1, 2, 3);
    Params.SetRange(Params.IndexOfName("d"), -1, 1);
    Params.SetValue(Params.IndexOfName("d"), 0.5L);
    Params.AddParameter("e", -10, 10, 1);
    // Without this check an edit that changed nothing would let the test pass trivially.
    ASSERT_FALSE(Capture() == before);

    SeriesNotifications = 0;
    // The whole restore, however many functions it replaces, notifies once.
    before.Restore(Series, Params);
    EXPECT_EQ(SeriesNotifications, 1);
    EXPECT_TRUE(Capture() == before);
    // The list file saved after the restore is byte for byte the one saved before the edits.
    EXPECT_EQ(Saved(), file);

    // Exactly, beyond the 15 digits of the file, in both cells, and with the prepared texts.
    const TParametr& c = Param("c");
    EXPECT_EQ(c.Name, "c");
    // Both value cells and both host evaluations give 1/3 exactly, beyond what the file could
    // carry.
    EXPECT_EQ(*c.Cell, 1.0L / 3);
    EXPECT_EQ(*c.Cell2, 1.0L / 3);
    EXPECT_EQ(c.Expression, "c/3");
    EXPECT_EQ(c.Position, 1);
    EXPECT_TRUE(std::signbit(*Param("d").Cell));
    EXPECT_EQ(Host.Eval("c"), 1.0L / 3);
    EXPECT_EQ(Host.Eval("c", 1), 1.0L / 3);
    // The prepared formula texts are rebuilt along with the fields.
    EXPECT_EQ(Series.GetItem(0).Prepared(), "x^2");
    EXPECT_EQ(Series.GetItem(1).PreparedY(), "sin(t)");
    EXPECT_EQ(Series.GetItem(1).ParamFunc().MinT, 0.1L);
    // The deleted parameter's variables went with it.
    EXPECT_EQ(Params.IndexOfName("e"), -1);
}

TEST_F(WorkSnapshotTest, RestoreGrowsAndShrinksTheSeriesAndNotifiesOnce) {
    // The empty capture still holds two parameters, so restoring it leaves a and b while every
    // function and c and d go.
    const TWorkSnapshot empty = Capture();
    MakeWork();
    const TWorkSnapshot full = Capture();

    SeriesNotifications = 0;
    empty.Restore(Series, Params);
    EXPECT_EQ(SeriesNotifications, 1);
    EXPECT_EQ(Series.Count(), 0);
    EXPECT_EQ(Params.Count(), 2);
    EXPECT_TRUE(Capture() == empty);

    SeriesNotifications = 0;
    full.Restore(Series, Params);
    EXPECT_EQ(SeriesNotifications, 1);
    EXPECT_TRUE(Capture() == full);

    // A t range notifies nobody when it is edited, but its restoring reaches the windows.
    Series.GetItem(1).SetPointCount(3);
    SeriesNotifications = 0;
    full.Restore(Series, Params);
    EXPECT_EQ(SeriesNotifications, 1);
    EXPECT_EQ(Series.GetItem(1).ParamFunc().PointCount, 400);
}

// Entries of a list file that were not read whole come back with their objects: a save after
// the restore still writes the fields the reader could not take.
TEST_F(WorkSnapshotTest, EntriesNotReadWholeComeBackWithTheirObjects) {
    const fs::path list = Dir / "faults.ini";
    {
        std::ofstream out(list, std::ios::binary);
        // "six" and "five" stand where numbers are expected, so the load throws; the entries stay
        // with their raw fields, and the next save writes them out.
        out << "[Functions]\nf0=1|Круг|cos(t)|sin(t)|$FF0000|1|0|six|400|\nf1=0|x|$0000FF|1\n"
               "[Parametrs]\np0=b|2|-5|five|b/2|1\n";
    }
    EXPECT_THROW(LoadFunctionList(list.string(), Series, Params), Exception);
    const TWorkSnapshot loaded = Capture();
    const std::string file = Saved();
    // The rest means nothing unless the raw fields survive the first save.
    ASSERT_NE(file.find("|six|"), std::string::npos) << file;
    ASSERT_NE(file.find("five"), std::string::npos) << file;

    // The circle deleted (the line x takes its place) and b deleted, then both put back.
    Series.Delete(0);
    Params.Delete(Params.IndexOfName("b"));
    loaded.Restore(Series, Params);
    // After the delete and the restore the save is identical, raw fields included.
    EXPECT_EQ(Saved(), file);
}

TEST_F(WorkSnapshotTest, TheSelectedParameterStaysSelectedUnlessItGoes) {
    MakeWork();
    const TWorkSnapshot withC = Capture();
    // Selection follows the parameter: d, selected before the restore, is selected after it.
    Params.Select(Params.IndexOfName("d"));
    withC.Restore(Series, Params);
    EXPECT_EQ(Params.Current(), &Param("d"));

    Params.Delete(Params.IndexOfName("c"));
    const TWorkSnapshot withoutC = Capture();
    withC.Restore(Series, Params);
    Params.Select(Params.IndexOfName("c"));
    // The selected parameter c is absent from the restored snapshot, so nothing stays selected.
    withoutC.Restore(Series, Params);
    EXPECT_EQ(Params.Current(), nullptr);
    EXPECT_EQ(Params.IndexOfName("c"), -1);
}

// Reals compare by their bits: -0.0 differs from 0.0, two NaNs with the same bits are equal, and
// neighbouring values differ.
TEST_F(WorkSnapshotTest, RealsCompareBitForBit) {
    TFunctionState a, b;
    EXPECT_TRUE(a == b);
    b.MinT = -0.0L;
    EXPECT_FALSE(a == b);
    a.MaxT = b.MaxT = std::numeric_limits<long double>::quiet_NaN();
    a.MinT = b.MinT = 1;
    EXPECT_TRUE(a == b);
    b.MinT = std::nextafter(1.0L, 2.0L);
    EXPECT_FALSE(a == b);

    // The fields are name, value, the range ends, expression and position; a value rounded through
    // double no longer matches the long double 0.1.
    TParameterState p{"c", 0.1L, -10, 10, "c", 0}, q = p;
    EXPECT_TRUE(p == q);
    q.Value = static_cast<double>(0.1L);
    EXPECT_FALSE(p == q);
}

// ---- Names of the actions.

TFunctionState Fn(const std::string& Formula, TColor Color = clRed) {
    // A plain function with that formula and colour and every other field at its default.
    TFunctionState f;
    f.Formula = Formula;
    f.Color = Color;
    return f;
}

// A parametric function whose name comes from its caption.
TFunctionState Par(const std::string& Caption) {
    TFunctionState f;
    f.Parametric = true;
    f.Caption = Caption;
    f.Formula = "cos(t)";
    f.FormulaY = "sin(t)";
    return f;
}

TParameterState Prm(const std::string& Name, long double Value = 1,
                    const std::string& Expression = "") {
    // The expression defaults to the name; the range is -10 to 10 and the position is 1.
    return {Name, Value, -10, 10, Expression.empty() ? Name : Expression, 1};
}

// Parameters default to a and b, so cases that list only functions compare equal on them.
TWorkSnapshot Work(std::vector<TFunctionState> Functions,
                   std::vector<TParameterState> Parameters = {Prm("a"), Prm("b")}) {
    TWorkSnapshot w;
    w.Functions = std::move(Functions);
    w.Parameters = std::move(Parameters);
    return w;
}

// Each case checks the kind, index, parameter name and value-only flag FindChange gives, and that
// ChangeName and DescribeChange give the same text.
TEST(WorkChangeTest, NamesTheOneObjectChanged) {
    const std::string longFormula(50, 'x');
    TFunctionState hidden = Fn("x^2"), recoloured = Fn("x^2", 0), ranged = Par("Круг"),
                   stepped = Par("Круг");
    hidden.Visible = false;
    ranged.MaxT = 6.28L;
    stepped.PointCount = 3;
    TWorkSnapshot settings = Work({Fn("x^2")});
    // Only the picture settings differ from Work({Fn("x^2")}).
    settings.Picture.GridStyle.Bits = 3;
    TWorkSnapshot settingsAndEdit = Work({Fn("x^3")});
    settingsAndEdit.Picture.FracPartLen = 2;
    TWorkSnapshot shaded = Work({Fn("x^2")});
    shaded.Area = TAreaRequest{0, 0, 3};
    TWorkSnapshot shadedAndEdit = Work({Fn("x^3")});
    shadedAndEdit.Area = shaded.Area;
    TWorkSnapshot shadedAndSettings = settings;
    shadedAndSettings.Area = shaded.Area;
    TParameterState ranged_c = Prm("c");
    ranged_c.To = 20;
    TParameterState moved_c = Prm("c", 5);
    moved_c.Position = 5;

    struct Case {
        TWorkSnapshot Before, After;
        TWorkChangeKind Kind;
        int Function;
        std::string Parameter;
        bool ValueOnly;
        std::string Name;
    };
    // One added, deleted or edited function gives its index and a name from its formula, or from
    // its caption when parametric. An empty formula adds no name, and an edit to an empty formula
    // names the old one. Removing one of two equal formulas reports index 1. Names over 40
    // characters are cut to 40 plus "…", counting characters, not bytes: 31 'a' plus "Окружность"
    // is 41, which leaves "Окружност".
    const Case cases[] = {
        {Work({}), Work({Fn("x^2")}), wcAddFunction, 0, "", false, "добавление функции x^2"},
        {Work({Fn("x")}), Work({Fn("x"), Fn("")}), wcAddFunction, 1, "", false,
         "добавление функции"},
        {Work({Fn("x^2"), Fn("sin(x)"), Fn("x")}), Work({Fn("x^2"), Fn("x")}), wcDeleteFunction, 1,
         "", false, "удаление функции sin(x)"},
        {Work({Fn("x^2"), Fn("x^2")}), Work({Fn("x^2")}), wcDeleteFunction, 1, "", false,
         "удаление функции x^2"},
        {Work({Fn("x"), Fn("x^2")}), Work({Fn("x"), Fn("x^3")}), wcEditFunction, 1, "", false,
         "изменение функции x^3"},
        {Work({Fn("x^2")}), Work({Fn("")}), wcEditFunction, 0, "", false, "изменение функции x^2"},
        {Work({Fn("x^2")}), Work({recoloured}), wcEditFunction, 0, "", false,
         "изменение функции x^2"},
        {Work({Fn("x^2")}), Work({hidden}), wcEditFunction, 0, "", false, "изменение функции x^2"},
        {Work({Par("Круг")}), Work({ranged}), wcEditFunction, 0, "", false,
         "изменение функции Круг"},
        {Work({Par("Круг")}), Work({stepped}), wcEditFunction, 0, "", false,
         "изменение функции Круг"},
        {Work({}), Work({Fn(longFormula)}), wcAddFunction, 0, "", false,
         "добавление функции " + std::string(40, 'x') + "…"},
        {Work({}), Work({Par(std::string(31, 'a') + "Окружность")}), wcAddFunction, 0, "", false,
         "добавление функции " + std::string(31, 'a') + "Окружност…"},
        {Work({}), Work({}, {Prm("a"), Prm("b"), Prm("c")}), wcAddParameter, -1, "c", false,
         "добавление параметра c"},
        {Work({}, {Prm("a"), Prm("b"), Prm("c")}), Work({}), wcDeleteParameter, -1, "c", false,
         "удаление параметра c"},
        {Work({}, {Prm("a"), Prm("b"), Prm("c")}), Work({}, {Prm("a"), Prm("b"), moved_c}),
         wcEditParameter, -1, "c", true, "изменение параметра c"},
        {Work({}, {Prm("a"), Prm("b"), Prm("c")}), Work({}, {Prm("a"), Prm("b"), ranged_c}),
         wcEditParameter, -1, "c", false, "изменение параметра c"},
        {Work({}, {Prm("a"), Prm("b"), Prm("c")}),
         Work({}, {Prm("a"), Prm("b"), Prm("c", 1, "c/10")}), wcEditParameter, -1, "c", false,
         "изменение параметра c"},
        // A deleted C and an added c are two parameters.
        {Work({}, {Prm("a"), Prm("b"), Prm("C")}), Work({}, {Prm("a"), Prm("b"), Prm("c")}),
         wcLoadList, -1, "", false, "загрузка списка"},
        {Work({Fn("x"), Fn("x^2")}), Work({Fn("y"), Fn("x^3")}), wcLoadList, -1, "", false,
         "загрузка списка"},
        {Work({Fn("x")}), Work({Fn("x"), Fn("1"), Fn("2")}), wcLoadList, -1, "", false,
         "загрузка списка"},
        // The tangent: x0 and its function.
        {Work({Fn("x^2")}),
         Work({Fn("x^2"), Fn("X0^2+2*X0*(X-X0)")}, {Prm("a"), Prm("b"), Prm("x0")}), wcAddFunction,
         1, "", false, "добавление функции X0^2+2*X0*(X-X0)"},
        {Work({Fn("x")}), Work({Fn("y"), Fn("z")}, {Prm("a", 2), Prm("b")}), wcLoadList, -1, "",
         false, "загрузка списка"},
        {Work({Fn("x^2")}), settings, wcSettings, -1, "", false, "настройки графика"},
        {Work({Fn("x^2")}), settingsAndEdit, wcEditFunction, 0, "", false, "изменение функции x^3"},
        {Work({Fn("x^2")}), Work({Fn("x^2")}), wcNone, -1, "", false, ""},
        // The shaded area set or cleared alone is a step of its own; with anything else the
        // other change names the step.
        {Work({Fn("x^2")}), shaded, wcArea, -1, "", false, "площадь под кривой"},
        {shaded, Work({Fn("x^2")}), wcArea, -1, "", false, "площадь под кривой"},
        {shadedAndEdit, Work({Fn("x^2")}), wcEditFunction, 0, "", false, "изменение функции x^2"},
        {Work({Fn("x^2")}), shadedAndSettings, wcSettings, -1, "", false, "настройки графика"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Parameters are matched by exact name. Changing only value and position is value-only,
        // while range or expression changes are not. Two or more changes, or a renamed parameter,
        // give wcLoadList. An added function with new x0 is still one add.
        const TWorkChange change = FindChange(c.Before, c.After);
        EXPECT_EQ(change.Kind, c.Kind);
        EXPECT_EQ(change.Function, c.Function);
        EXPECT_EQ(change.Parameter, c.Parameter);
        EXPECT_EQ(change.ValueOnly, c.ValueOnly);
        EXPECT_EQ(ChangeName(change), c.Name);
        // Settings alone give wcSettings and area alone wcArea; combined with a function edit the
        // edit names the step, and area with settings gives wcSettings. No difference gives wcNone
        // and an empty name.
        EXPECT_EQ(DescribeChange(c.Before, c.After), c.Name);
    }
}

} // namespace

/*
 * Exercises the function-list file. Single entries go through ReadFunctionEntry and
 * FunctionEntryText; whole files go through CheckFunctionListFile, LoadFunctionList and
 * SaveFunctionList, which fill or write a TSeries from the [Functions] section and a
 * TParameterList from [Parametrs]. Each test works in a QTemporaryDir, sets the decimal separator
 * with SeparatorGuard for its scope, and routes parameter values to a FakeParameterHost, whose two
 * evaluators show what a load wrote. The tests fix these rules: reading stops at the first bad
 * field but keeps what came before; errors are gathered into one Exception after everything
 * readable is loaded; a save keeps the file's encoding, foreign lines and line ends and never
 * leaves a half-written file.
 */
#include "graph/model/FunctionListFile.h"

#include "graph/model/Cp1251.h"
#include "graph/model/Parameters.h"
#include "graph/model/Series.h"
#include "platform/core/Exception.h"
#include "tests/graph/model/FakeParameterHost.h"
#include "tests/graph/model/SeparatorGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Samples live in the folder that the build passes as CURVANA_MODEL_TEST_DATA. Tests that save
// copy a sample first, so the sample itself stays as it is.
std::string DataPath(const std::string& name) {
    return std::string(CURVANA_MODEL_TEST_DATA) + "/" + name;
}

// Returns the raw bytes with no decoding, so tests can check the encoding on disk. A file that
// cannot be opened gives a marker text that no expectation matches.
std::string ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Writes the bytes exactly as given, so a test controls the encoding, byte-order mark and line
// ends. A failed ASSERT here leaves only this helper, not the calling test.
void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// What ReadFunctionEntry made of one entry.
struct EntryCase {
    // The decimal separator active while reading; the remaining fields are what the object must
    // hold afterwards.
    char Separator;
    std::string Entry;
    bool Parametric;
    std::string Caption;
    std::string Formula;
    std::string FormulaY;
    TColor Color;
    bool Visible;
    long double MinT;
    long double MaxT;
    int PointCount;
};

class ReadEntry : public testing::TestWithParam<EntryCase> {};

// A fresh TFunction starts with colour 255, visible, MinT and MaxT 0 and 200 points, as the
// empty-entry row shows. So every field after the first bad one must keep these values.
TEST_P(ReadEntry, FillsTheObjectUpToTheFirstBadField) {
    const EntryCase& c = GetParam();
    SeparatorGuard separator(c.Separator);
    TFunction f;
    ReadFunctionEntry(c.Entry, f);
    EXPECT_EQ(f.Parametric(), c.Parametric);
    EXPECT_EQ(f.Caption(), c.Caption);
    EXPECT_EQ(f.Formula(), c.Formula);
    EXPECT_EQ(f.FormulaY(), c.FormulaY);
    EXPECT_EQ(f.Color(), c.Color);
    EXPECT_EQ(f.Visible(), c.Visible);
    EXPECT_EQ(f.ParamFunc().MinT, c.MinT);
    EXPECT_EQ(f.ParamFunc().MaxT, c.MaxT);
    EXPECT_EQ(f.ParamFunc().PointCount, c.PointCount);
}

// A first field of 1 leads into caption, formula, second formula, colour, visible, MinT, MaxT and
// point count. In "0|x|zz|0" the colour fails, so visible stays true although the text says 0. In
// "0|x|123|256" the colour is decimal 123, and 256 has a zero low byte, so visible becomes false.
// Blanks around fields and extra fields are ignored. "1|circle" keeps the caption but stays
// non-parametric. The last row keeps an empty second formula and a point count of -5 as given.
INSTANTIATE_TEST_SUITE_P(
    Entries, ReadEntry,
    testing::Values(
        EntryCase{'.', "0|sin(x)*a|$0000FF|1", false, "", "sin(x)*a", "", 255, true, 0, 0, 200},
        EntryCase{'.', "0|x^2", false, "", "x^2", "", 255, true, 0, 0, 200},
        EntryCase{'.', "0|x^2|", false, "", "x^2", "", 255, true, 0, 0, 200},
        EntryCase{'.', "0|x|zz|0", false, "", "x", "", 255, true, 0, 0, 200},
        EntryCase{'.', " 0 | x |$00ff00| 0 |more", false, "", "x", "", 0xFF00, false, 0, 0, 200},
        EntryCase{'.', "0|x|123|256", false, "", "x", "", 123, false, 0, 0, 200},
        EntryCase{'.', "1|circle", false, "circle", "", "", 255, true, 0, 0, 200},
        EntryCase{'.', "", false, "", "", "", 255, true, 0, 0, 200},
        EntryCase{'.', "0", false, "", "", "", 255, true, 0, 0, 200},
        EntryCase{'.', "1|Круг|cos(t)|sin(t)|$FF0000|1|-1.5|6.25|400|x", true, "Круг", "cos(t)",
                  "sin(t)", 0xFF0000, true, -1.5L, 6.25L, 400},
        EntryCase{',', "1|c|cos(t)|sin(t)|$FF0000|0|-1,5|6,25|400", true, "c", "cos(t)", "sin(t)",
                  0xFF0000, false, -1.5L, 6.25L, 400},
        // Either separator reads under either locale.
        EntryCase{'.', "1|c|cos(t)|sin(t)|$FF0000|1|0|6,28|400", true, "c", "cos(t)", "sin(t)",
                  0xFF0000, true, 0, 6.28L, 400},
        EntryCase{',', "1|c|cos(t)|sin(t)|$FF0000|1|-0.5|6.28|400", true, "c", "cos(t)", "sin(t)",
                  0xFF0000, true, -0.5L, 6.28L, 400},
        // A real with both, or two commas, is no real: the entry ends there.
        EntryCase{'.', "1|c|cos(t)|sin(t)|$FF0000|1|1,000.5|6|400", true, "c", "cos(t)", "sin(t)",
                  0xFF0000, true, 0, 0, 200},
        EntryCase{',', "1|c|cos(t)|sin(t)|$FF0000|1|0|6,2,8|400", true, "c", "cos(t)", "sin(t)",
                  0xFF0000, true, 0, 0, 200},
        EntryCase{'.', "2|c|cos(t)|sin(t)|zz", true, "c", "cos(t)", "sin(t)", 255, true, 0, 0, 200},
        EntryCase{'.', "1|c|x||$000000|1|0|1|-5", true, "c", "x", "", 0, true, 0, 1, -5}));

// A plain curve writes four fields and a parametric one nine. Reals follow the active separator:
// pi comes out as -3,14159265358979 under a comma, and 6.5 as 6,5.
TEST(FunctionEntry, WritesFourOrNineFields) {
    SeparatorGuard separator(',');
    TFunction f;
    f.SetFormula(0, "sin(x)*a");
    EXPECT_EQ(FunctionEntryText(f), "0|sin(x)*a|$0000FF|1");
    f.SetVisible(false);
    f.SetColor(0x123);
    EXPECT_EQ(FunctionEntryText(f), "0|sin(x)*a|$000123|0");

    TFunction p;
    p.SetParametric(true);
    p.SetCaption("Окружность");
    p.SetFormula(0, "3*cos(t)");
    p.SetFormula(1, "3*sin(t)");
    p.SetColor(0xFF0000);
    p.SetMinT(-3.14159265358979323846L);
    p.SetMaxT(6.5);
    p.SetPointCount(400);
    EXPECT_EQ(FunctionEntryText(p),
              "1|Окружность|3*cos(t)|3*sin(t)|$FF0000|1|-3,14159265358979|6,5|400");
}

// Host is declared before Params because members are built in declaration order and the list takes
// the host in its constructor. A new list already holds a and b, which the expected files below
// write as p0 and p1.
class ListFileTest : public testing::Test {
protected:
    std::string PathOf(const std::string& name) const {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // The copy gets owner read and write access so that a save may replace it.
    std::string CopyOfSample(const std::string& name) const {
        const std::string path = PathOf(name);
        QFile::copy(QString::fromStdString(DataPath(name)), QString::fromStdString(path));
        QFile::setPermissions(QString::fromStdString(path),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    TFunction& AddFunction(const std::string& formula, TColor color, bool visible) {
        TFunction& f = Series.Add();
        f.SetFormula(0, formula);
        f.SetColor(color);
        f.SetVisible(visible);
        return f;
    }

    QTemporaryDir Dir;
    FakeParameterHost Host;
    TParameterList Params{Host};
    TSeries Series;
};

// The sample is in code page 1251 with comma reals and adds parameter c to a and b. The check of b
// in ParserY shows that a load writes each value into both evaluators.
TEST_F(ListFileTest, WindowsSampleReadsFullyUnderACommaSeparator) {
    SeparatorGuard separator(',');
    LoadFunctionList(DataPath("windows-cp1251-comma.ini"), Series, Params);
    ASSERT_EQ(Series.Count(), 5);
    EXPECT_EQ(Series.GetItem(0).Formula(), "sin(x)*a");
    EXPECT_EQ(Series.GetItem(1).Color(), 0x008000u);
    const TFunction& circle = Series.GetItem(2);
    EXPECT_TRUE(circle.Parametric());
    EXPECT_EQ(circle.Caption(), "Окружность");
    EXPECT_EQ(circle.FormulaY(), "3*sin(t)");
    EXPECT_EQ(circle.ParamFunc().MaxT, 6.28318530717959L);
    EXPECT_EQ(circle.ParamFunc().PointCount, 400);
    EXPECT_FALSE(Series.GetItem(3).Visible());
    const TFunction& figure = Series.GetItem(4);
    EXPECT_EQ(figure.Caption(), "Фигура Лиссажу");
    EXPECT_EQ(figure.ParamFunc().MinT, -3.14159265358979L);
    EXPECT_EQ(figure.ParamFunc().PointCount, 1000);

    ASSERT_EQ(Params.Count(), 3);
    EXPECT_EQ(Host.Parser.A, 2);
    EXPECT_EQ(Host.ParserY.B, 0.5L);
    EXPECT_EQ(Params.Item(1).Expression, "b/10");
    EXPECT_EQ(Params.EntryText(2), "c=-1");
    EXPECT_EQ(Params.Item(2).From, -5);
    // 4*cos(0)+c = 4+(-1) = 3 holds only if c's value -1 reached the second evaluator.
    EXPECT_EQ(Host.Eval("4*cos(3*t)+c", 1), 3); // t = 0
}

// The same comma-written file gives the same reals under a point separator, because reading
// accepts either separator.
TEST_F(ListFileTest, WindowsSampleReadsFullyUnderAPointSeparator) {
    SeparatorGuard separator('.');
    LoadFunctionList(DataPath("windows-cp1251-comma.ini"), Series, Params);
    ASSERT_EQ(Series.Count(), 5);
    const TFunction& circle = Series.GetItem(2);
    EXPECT_EQ(circle.Caption(), "Окружность");
    EXPECT_EQ(circle.ParamFunc().MinT, 0);
    EXPECT_EQ(circle.ParamFunc().MaxT, 6.28318530717959L);
    EXPECT_EQ(circle.ParamFunc().PointCount, 400);
    EXPECT_EQ(Series.GetItem(4).ParamFunc().MinT, -3.14159265358979L);
    EXPECT_EQ(Series.GetItem(4).ParamFunc().PointCount, 1000);
    EXPECT_EQ(Host.Parser.B, 0.5L);
    EXPECT_EQ(Params.Item(1).Expression, "b/10");
    EXPECT_EQ(Params.Item(1).Position, 5);
    EXPECT_EQ(Host.Parser.A, 2);
}

// A list saved under a decimal comma, opened under a decimal point and saved again (and the
// other way round) keeps every value: both curves' ranges and point counts, b's value and
// expression.
TEST_F(ListFileTest, AListSavedUnderOneSeparatorKeepsEverythingThroughTheOther) {
    // Each block uses its own series, host and list, so only the file carries values from one save
    // to the next. The final load then shows that no real lost digits and b kept its expression.
    for (const auto& [first, second] : {std::pair{',', '.'}, std::pair{'.', ','}}) {
        SCOPED_TRACE(std::string("saved with '") + first + "', then with '" + second + "'");
        const std::string path = CopyOfSample("windows-cp1251-comma.ini");
        {
            SeparatorGuard separator(first);
            TSeries series;
            FakeParameterHost host;
            TParameterList params(host);
            LoadFunctionList(path, series, params);
            SaveFunctionList(path, series, params);
        }
        {
            SeparatorGuard separator(second);
            TSeries series;
            FakeParameterHost host;
            TParameterList params(host);
            LoadFunctionList(path, series, params);
            SaveFunctionList(path, series, params);
        }
        SeparatorGuard separator(first);
        TSeries series;
        FakeParameterHost host;
        TParameterList params(host);
        LoadFunctionList(path, series, params);
        ASSERT_EQ(series.Count(), 5);
        EXPECT_EQ(series.GetItem(2).ParamFunc().MinT, 0);
        EXPECT_EQ(series.GetItem(2).ParamFunc().MaxT, 6.28318530717959L);
        EXPECT_EQ(series.GetItem(2).ParamFunc().PointCount, 400);
        EXPECT_EQ(series.GetItem(4).ParamFunc().MinT, -3.14159265358979L);
        EXPECT_EQ(series.GetItem(4).ParamFunc().MaxT, 3.14159265358979L);
        EXPECT_EQ(series.GetItem(4).ParamFunc().PointCount, 1000);
        const int b = params.IndexOfName("b");
        ASSERT_GE(b, 0);
        EXPECT_EQ(host.Parser.B, 0.5L);
        EXPECT_EQ(params.Item(b).Expression, "b/10");
        EXPECT_EQ(params.Item(b).Position, 5);
        // Written with the separator of the last save.
        const std::string text = Cp1251ToUtf8(ReadBytes(path));
        // A parameter entry runs name, value, From, the other range end, expression and Position.
        // The value uses the separator of the last save, so a comma save gives b|0,5.
        const std::string b05 = std::string("p1=b|0") + second + "5|-10|10|b/10|5";
        EXPECT_NE(text.find(b05), std::string::npos) << text;
    }
}

// Fields that still cannot be read are named at load, and saving over the file writes those
// entries as they stood while their objects are unchanged; a changed object gets its own entry.
TEST_F(ListFileTest, EntriesNotReadWholeAreNamedAndKeptUntilChanged) {
    SeparatorGuard separator('.');
    const std::string path = PathOf("faults.ini");
    const std::string circle = "1|Круг|cos(t)|sin(t)|$FF0000|1|0|шесть|400|";
    const std::string other = "1|c|cos(t)|sin(t)|$00FF00|1|0|6,5e|100";
    const std::string b = "b|2|-5|five|b/2|1";
    // Both curves fail at field 8, MaxT, and b fails at field 4, the upper range end. Everything
    // before those fields is still read.
    WriteBytes(path, "[Functions]\nf0=0|x|$0000FF|1\nf1=" + circle + "\nf2=" + other +
                         "\n[Parametrs]\np0=b|2|-5|five|b/2|1\n");
    // The load reports every faulty entry in one message, one line each with file name, key and
    // field number, and still adds all three curves.
    try {
        LoadFunctionList(path, Series, Params);
        ADD_FAILURE() << "no word about the fields not read";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "faults.ini, f1: поле 8 не прочитано, запись прочитана до него\n"
                             "faults.ini, f2: поле 8 не прочитано, запись прочитана до него\n"
                             "faults.ini, p0: поле 4 не прочитано, запись прочитана до него");
    }
    ASSERT_EQ(Series.Count(), 3);
    EXPECT_EQ(Series.GetItem(1).Caption(), "Круг");

    // Unchanged objects are written back as their original text, so the unread fields survive. b
    // moves to key p1 because a already fills p0.
    SaveFunctionList(path, Series, Params);
    std::string text = ReadBytes(path);
    EXPECT_NE(text.find("f1=" + circle + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("f2=" + other + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("p1=" + b + "\n"), std::string::npos) << text;

    // Changed objects write what they hold now.
    Series.GetItem(2).SetColor(0x0000FF);
    // A changed object is written from what it holds. b's reading stopped at field 4, so its upper
    // end, expression and position are the defaults 10, b and 1. f2 likewise writes MaxT and point
    // count as the defaults 0 and 200.
    Params.SetValue(Params.IndexOfName("b"), 3);
    SaveFunctionList(path, Series, Params);
    text = ReadBytes(path);
    EXPECT_NE(text.find("f1=" + circle + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("f2=1|c|cos(t)|sin(t)|$0000FF|1|0|0|200\n"), std::string::npos) << text;
    EXPECT_NE(text.find("p1=b|3|-5|10|b|1\n"), std::string::npos) << text;
}

// Many faulty entries: the first ten are named, the rest counted.
TEST_F(ListFileTest, ALoadErrorNamesTenEntriesAndCountsTheRest) {
    std::string text = "[Functions]\n";
    for (int i = 0; i < 13; ++i)
        text += "f" + std::to_string(i) + "=0|x|red|1\n";
    const std::string path = PathOf("many.ini");
    WriteBytes(path, text);
    try {
        LoadFunctionList(path, Series, Params);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // Ten named lines plus the closing count line make ten line breaks. f10 to f12 are only
        // counted: 13 - 10 = 3.
        EXPECT_EQ(std::count(e.Message.begin(), e.Message.end(), '\n'), 10) << e.Message;
        EXPECT_NE(e.Message.find("many.ini, f9: поле 3"), std::string::npos) << e.Message;
        EXPECT_EQ(e.Message.find("f10:"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("\nи ещё записей с ошибками: 3"), std::string::npos);
    }
    EXPECT_EQ(Series.Count(), 13);
}

// A file with neither section is no list: the check refuses it by name before anything changes.
TEST_F(ListFileTest, AFileWithoutListSectionsIsRefusedByTheCheck) {
    const std::string none = PathOf("none.ini");
    // A key called Functions under another section does not count as the section.
    WriteBytes(none, "; nothing here\n[Other]\nkey=1\nFunctions=1\n");
    try {
        CheckFunctionListFile(none);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "В файле «" + none +
                                 "» нет ни раздела «Functions», ни раздела «Parametrs»: это не "
                                 "список функций, список не изменён.");
    }
    const std::string empty = PathOf("empty.ini");
    WriteBytes(empty, "");
    EXPECT_THROW(CheckFunctionListFile(empty), Exception);
    // Section names match in any letter case, and a list section need not come first in the file.
    for (const char* text : {"[PARAMETRS]\n", "[functions]\n", "x\n[Functions]\n[Parametrs]\n"}) {
        const std::string path = PathOf("list.ini");
        WriteBytes(path, text);
        EXPECT_NO_THROW(CheckFunctionListFile(path)) << text;
    }
    // A missing file passes the check; the load later reads nothing from it.
    EXPECT_NO_THROW(CheckFunctionListFile(PathOf("missing.ini")));
    EXPECT_NO_THROW(CheckFunctionListFile(Dir.path().toStdString())); // the load reports it
}

TEST_F(ListFileTest, Utf8SampleReads) {
    SeparatorGuard separator('.');
    LoadFunctionList(DataPath("utf8-point.ini"), Series, Params);
    ASSERT_EQ(Series.Count(), 3);
    EXPECT_EQ(Series.GetItem(0).Color(), 0xFF00FFu);
    EXPECT_EQ(Series.GetItem(1).Caption(), "Спираль");
    EXPECT_EQ(Series.GetItem(1).ParamFunc().MaxT, 25.1327412287183L);
    EXPECT_EQ(Series.GetItem(1).ParamFunc().PointCount, 2000);
    EXPECT_EQ(Series.GetItem(2).Prepared(), "sqrt(9-x^2)");
    const int k = Params.IndexOfName("k");
    ASSERT_GE(k, 0);
    // EntryText writes name=value with the active separator, here a point.
    EXPECT_EQ(Params.EntryText(k), "k=1.5");
    EXPECT_EQ(Params.Item(k).Position, 6);
}

TEST_F(ListFileTest, LoadingAppendsAndKeepsParametersOfFilesWithout) {
    SeparatorGuard separator('.');
    const std::string first = PathOf("first.ini");
    // A lower-case section name, keys out of order, and a foreign section that also has an f key.
    // Entries come in file order, and the f9 line in [other] is ignored.
    WriteBytes(first, "[functions]\nf7=0|x\nf0=0|x^2\n\n[other]\nf9=0|no\n");
    // The value 5 given to a before loading survives both loads.
    Params.SetValue(0, 5);
    LoadFunctionList(first, Series, Params);
    LoadFunctionList(DataPath("utf8-point.ini"), Series, Params);
    // Loading appends: 2 curves from the first file and 3 from the sample make 5.
    ASSERT_EQ(Series.Count(), 5);
    EXPECT_EQ(Series.GetItem(0).Formula(), "x"); // file order, not key order
    EXPECT_EQ(Series.GetItem(1).Formula(), "x^2");
    EXPECT_EQ(Series.GetItem(2).Formula(), "arctg(x)*2");
    EXPECT_EQ(Host.Parser.A, 5);
    EXPECT_EQ(Params.Count(), 3);

    LoadFunctionList(PathOf("missing.ini"), Series, Params); // nothing, no error
    EXPECT_EQ(Series.Count(), 5);
    // A folder is not a list file: unlike a missing path, it makes the load raise.
    EXPECT_THROW(LoadFunctionList(Dir.path().toStdString(), Series, Params), Exception);
}

class RoundTrip : public ListFileTest, public testing::WithParamInterface<char> {};

TEST_P(RoundTrip, FunctionsAndParametersComeBackAsSaved) {
    SeparatorGuard separator(GetParam());
    // The comma inside this formula is text and must come back unchanged under either separator.
    AddFunction("sin(x) + 1,5", 0x0000FF, true);
    AddFunction("ln(x)*b", 0x800080, false);
    TFunction& p = AddFunction("t*cos(t)/3", 0, true);
    p.SetParametric(true);
    p.SetCaption("Спираль Архимеда");
    p.SetFormula(1, "t*sin(t)/3");
    p.SetMinT(-0.125);
    p.SetMaxT(25.1327412287183L);
    p.SetPointCount(2000);
    const int k = Params.AddParameter("k", 0, 20, 1.5);
    Params.StoreExpression(k, "k/4");
    Params.StorePosition(k, 6);
    Params.SetValue(0, -0.25);

    const std::string path = PathOf("list.ini");
    SaveFunctionList(path, Series, Params);

    FakeParameterHost host;
    TParameterList params(host);
    TSeries series;
    LoadFunctionList(path, series, params);
    ASSERT_EQ(series.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TFunction& a = Series.GetItem(i);
        const TFunction& b = series.GetItem(i);
        EXPECT_EQ(b.Formula(), a.Formula()) << i;
        EXPECT_EQ(b.Prepared(), a.Prepared()) << i;
        EXPECT_EQ(b.Color(), a.Color()) << i;
        EXPECT_EQ(b.Visible(), a.Visible()) << i;
        EXPECT_EQ(b.Parametric(), a.Parametric()) << i;
        EXPECT_EQ(b.Caption(), a.Caption()) << i;
        EXPECT_EQ(b.FormulaY(), a.FormulaY()) << i;
        EXPECT_EQ(b.ParamFunc().MinT, a.ParamFunc().MinT) << i;
        EXPECT_EQ(b.ParamFunc().MaxT, a.ParamFunc().MaxT) << i;
        EXPECT_EQ(b.ParamFunc().PointCount, a.ParamFunc().PointCount) << i;
    }
    ASSERT_EQ(params.Count(), Params.Count());
    for (int j = 0; j < Params.Count(); ++j) {
        EXPECT_EQ(params.EntryText(j), Params.EntryText(j));
        EXPECT_EQ(params.ParamToText(params.Item(j)), Params.ParamToText(Params.Item(j)));
    }
    // The value of a set before saving reaches the new host's first evaluator.
    EXPECT_EQ(host.Parser.A, -0.25L);

    // Every character fits code page 1251: the file is written in it, with the keys in order.
    const std::string bytes = ReadBytes(path);
    // Invalid UTF-8 here shows the Cyrillic caption was written in code page 1251.
    EXPECT_FALSE(IsValidUtf8(bytes));
    const std::string text = Cp1251ToUtf8(bytes);
    EXPECT_NE(text.find("[Functions]\nf0=0|sin(x) + 1,5|$0000FF|1\nf1=0|ln(x)*b|$800080|0\n"
                        "f2=1|Спираль Архимеда|"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[Parametrs]\np0=a|"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Separators, RoundTrip, testing::Values(',', '.'));

TEST_F(ListFileTest, SavingKeepsOtherSectionsEncodingAndLineEnds) {
    SeparatorGuard separator(',');
    const std::string path = CopyOfSample("windows-cp1251-comma.ini");
    LoadFunctionList(path, Series, Params);
    // Deleting the last curve and editing the first must leave the code page, the CRLF line ends
    // and an unknown section as they were.
    Series.Delete(4);
    Series.GetItem(0).SetFormula(0, "cos(x)");
    SaveFunctionList(path, Series, Params);

    const std::string bytes = ReadBytes(path);
    EXPECT_FALSE(IsValidUtf8(bytes)); // still code page 1251
    // The first line feed sits right after a carriage return, so the CRLF ends were kept.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    const std::string text = Cp1251ToUtf8(bytes);
    EXPECT_NE(text.find("[Заметки]\r\nnote=Этот раздел программа не читает и не трогает"),
              std::string::npos)
        << text;
    // The deleted curve's key f4 is gone, not left behind with its old text.
    EXPECT_EQ(text.find("f4="), std::string::npos);

    TSeries series;
    LoadFunctionList(path, series, Params);
    ASSERT_EQ(series.Count(), 4);
    EXPECT_EQ(series.GetItem(0).Formula(), "cos(x)");
    EXPECT_EQ(series.GetItem(2).Caption(), "Окружность");
}

TEST_F(ListFileTest, TextsBeyondTheCodePageAreSavedAsUtf8OnOneLine) {
    TFunction& f = AddFunction("x", 0, true);
    f.SetParametric(true);
    // A Greek letter forces UTF-8. The line break inside the caption is written as a blank, so it
    // cannot start a line of its own; the text stays in the caption and no section is made from
    // it.
    f.SetCaption("π-кривая\n[Parametrs]");
    const std::string path = PathOf("greek.ini");
    SaveFunctionList(path, Series, Params);
    const std::string bytes = ReadBytes(path);
    EXPECT_TRUE(IsValidUtf8(bytes));
    EXPECT_NE(bytes.find("f0=1|π-кривая [Parametrs]|x|"), std::string::npos) << bytes;

    TSeries series;
    LoadFunctionList(path, series, Params);
    ASSERT_EQ(series.Count(), 1);
    EXPECT_EQ(series.GetItem(0).Caption(), "π-кривая [Parametrs]");
    // The file holds a and b, which the list already has, so no parameter is added twice.
    EXPECT_EQ(Params.Count(), 2);
}

TEST_F(ListFileTest, AnEmptySeriesLeavesTheFunctionsSectionWithoutEntries) {
    const std::string path = PathOf("empty.ini");
    WriteBytes(path, "[Functions]\nf0=0|x\n[Parametrs]\np0=a|1|-10|10|a|1\n");
    SaveFunctionList(path, Series, Params);
    // The header of an existing [Functions] section stays with no entries under it. The default a
    // and b follow with value 1 and range -10 to 10.
    EXPECT_EQ(ReadBytes(path), "[Functions]\n[Parametrs]\np0=a|1|-10|10|a|1\np1=b|1|-10|10|b|1\n");
    // A new file gets no section for an empty series.
    const std::string fresh = PathOf("fresh.ini");
    SaveFunctionList(fresh, Series, Params);
    EXPECT_EQ(ReadBytes(fresh), "[Parametrs]\np0=a|1|-10|10|a|1\np1=b|1|-10|10|b|1\n");
}

TEST_F(ListFileTest, ASaveThatCannotWriteRaisesAndCreatesNothing) {
    // A regular file stands where a folder is needed, so the save cannot create list.ini. The
    // error names the path, and the blocking file keeps its bytes.
    const std::string blocker = PathOf("plain-file");
    WriteBytes(blocker, "not a folder");
    AddFunction("x", 255, true);
    const std::string path = blocker + "/list.ini";
    try {
        SaveFunctionList(path, Series, Params);
        ADD_FAILURE() << "the save reported success";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("Не удалось записать файл «" + path + "»"), std::string::npos)
            << e.Message;
    }
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
}

TEST_F(ListFileTest, AWriteFailingHalfWayLeavesTheOldFile) {
    const std::string path = PathOf("old.ini");
    const std::string old = "[Functions]\nf0=0|x\n";
    WriteBytes(path, old);
    // 200 entries far exceed the 1000-byte limit set below, so the write fails part of the way
    // through the new file.
    for (int i = 0; i < 200; ++i)
        AddFunction("sin(x)*cos(x)+" + std::to_string(i), 255, true);

    // The file-size limit makes the write of the new file fail part of the way through.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that passing the limit makes the write return an error instead of
    // ending the process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool raised = false;
    try {
        SaveFunctionList(path, Series, Params);
    } catch (const Exception&) {
        raised = true;
    }
    // The limit and handler are restored before any check, so the rest of the run can write files
    // again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(raised);
    EXPECT_EQ(ReadBytes(path), old);
    // Only old.ini is left in the folder, with its old bytes.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"old.ini"});
}

TEST_F(ListFileTest, AFullSeriesStillLoadsTheParametersAndThenRaises) {
    std::string text = "[Functions]\n";
    // Five more entries than the series can hold. The message names only f1000, the first entry
    // past Capacity, but the parameter section is still read after it. p0's name is refused and
    // shown in upper case, and q is still added.
    for (int i = 0; i < TSeries::Capacity + 5; ++i)
        text += "f" + std::to_string(i) + "=0|x+" + std::to_string(i) + "\n";
    text += "[Parametrs]\np0=bad name|1\np1=q|3\n";
    const std::string path = PathOf("long.ini");
    WriteBytes(path, text);
    try {
        LoadFunctionList(path, Series, Params);
        ADD_FAILURE() << "no error for the full series";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, std::string("long.ini, f1000: ") + SeriesFullMessage +
                                 "\nlong.ini, p0: Недопустимое имя параметра: BAD NAME");
    }
    EXPECT_EQ(Series.Count(), TSeries::Capacity);
    EXPECT_EQ(Series.GetItem(999).Formula(), "x+999");
    EXPECT_EQ(Params.EntryText(Params.IndexOfName("q")), "q=3");
}

// A hand-edited file: free text, both kinds of comment, blank lines, a foreign section that
// appears twice, CRLF and LF lines and no final line break.
const std::string HandEditedList = "free text at the top\r\n"
                                   "; комментарий\r\n"
                                   "[Other]\r\n"
                                   "# hash comment\n"
                                   "key = value\r\n"
                                   "line without equals\r\n"
                                   "\r\n"
                                   "[functions]\r\n"
                                   "; about the functions\r\n"
                                   "f0=0|old|$0000FF|1\r\n"
                                   "\r\n"
                                   "f1=0|older|$0000FF|1\n"
                                   "f2=0|oldest|$0000FF|1\r\n"
                                   "[Other]\r\n"
                                   "key=second\r\n"
                                   "[Parametrs]\r\n"
                                   "p0=a|1|-10|10|a|1\r\n"
                                   "[Tail]\r\n"
                                   "k=v";

// Loading, deleting f2, editing two formulas and adding k, then saving, must touch only the entry
// lines.
TEST_F(ListFileTest, SavingRewritesOnlyTheEntryLinesWhereTheyStand) {
    SeparatorGuard separator('.');
    struct Case {
        const char* Name;
        bool Cp1251;
    };
    for (const Case c : {Case{"utf8.ini", false}, Case{"cp1251.ini", true}}) {
        std::string bytes = HandEditedList;
        if (c.Cp1251) {
            // Utf8ToCp1251 fills its second argument; every character of the sample fits the code
            // page.
            ASSERT_TRUE(Utf8ToCp1251(HandEditedList, bytes));
        }
        const std::string path = PathOf(c.Name);
        WriteBytes(path, bytes);
        TSeries series;
        FakeParameterHost host;
        TParameterList params(host);
        LoadFunctionList(path, series, params);
        ASSERT_EQ(series.Count(), 3) << c.Name;
        EXPECT_EQ(series.GetItem(1).Formula(), "older") << c.Name;
        // Deleting f2 makes its line disappear rather than leaving its old text.
        series.Delete(2);
        series.GetItem(0).SetFormula(0, "sin(x)");
        series.GetItem(1).SetFormula(0, "Кривая");
        params.AddParameterByName("k");
        SaveFunctionList(path, series, params);

        // f0 and f1 are replaced where they stand, each with its own line end, so f1 keeps its LF.
        // The new p1 and p2 follow p0. Free text, comments, blank lines, both [Other] sections and
        // the last line without a break stay as they were.
        std::string expected = "free text at the top\r\n"
                               "; комментарий\r\n"
                               "[Other]\r\n"
                               "# hash comment\n"
                               "key = value\r\n"
                               "line without equals\r\n"
                               "\r\n"
                               "[functions]\r\n"
                               "; about the functions\r\n"
                               "f0=0|sin(x)|$0000FF|1\r\n"
                               "\r\n"
                               "f1=0|Кривая|$0000FF|1\n"
                               "[Other]\r\n"
                               "key=second\r\n"
                               "[Parametrs]\r\n"
                               "p0=a|1|-10|10|a|1\r\n"
                               "p1=b|1|-10|10|b|1\r\n"
                               "p2=k|1|-10|10|k|1\r\n"
                               "[Tail]\r\n"
                               "k=v";
        if (c.Cp1251) {
            // The input is a copy because the output argument is the same string.
            ASSERT_TRUE(Utf8ToCp1251(std::string(expected), expected));
        }
        EXPECT_EQ(ReadBytes(path), expected) << c.Name;

        // Saving again changes nothing.
        SaveFunctionList(path, series, params);
        // A second save of the same objects writes byte for byte the same file.
        EXPECT_EQ(ReadBytes(path), expected) << c.Name;
    }
}

TEST_F(ListFileTest, AFileKeepsItsEncoding) {
    SeparatorGuard separator('.');
    struct Case {
        const char* Name;
        std::string Before;  // the file's bytes, empty for no file
        const char* Formula; // the one function saved
        bool Utf8After;
    };
    std::string cp1251;
    ASSERT_TRUE(Utf8ToCp1251("; заметка\n", cp1251));
    // An existing UTF-8 file stays UTF-8, with or without a byte-order mark. A code-page file, a
    // pure ASCII file or a new file takes code page 1251 when every character fits, and UTF-8
    // otherwise.
    const Case cases[] = {
        {"utf8 stays utf8", "; заметка\n", "x", true},
        {"utf8 with a byte-order mark", "\xEF\xBB\xBF; заметка\n", "x", true},
        {"cp1251 stays cp1251", cp1251, "Кривая", false},
        {"cp1251 with a character beyond it", cp1251, "π*x", true},
        {"ascii takes cp1251 when it fits", "; note\n", "Кривая", false},
        {"a new file in cp1251", "", "Кривая", false},
        {"a new file beyond cp1251", "", "π*x", true},
        // In code page 1251 "Рђ" is D0 90, which reads as UTF-8 "А".
        {"cp1251 bytes that would read as utf8", "", "Рђ", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = PathOf("list" + std::to_string(n++) + ".ini");
        if (!c.Before.empty()) WriteBytes(path, c.Before);
        TSeries series;
        series.Add().SetFormula(0, c.Formula);
        SaveFunctionList(path, series, Params);
        const std::string bytes = ReadBytes(path);
        // In the last case, the code-page bytes would pass the UTF-8 check and load as other
        // letters, so the save must choose UTF-8.
        EXPECT_EQ(IsValidUtf8(bytes), c.Utf8After) << c.Name;
        const std::string text = IsValidUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes);
        EXPECT_NE(text.find(std::string("f0=0|") + c.Formula + "|"), std::string::npos)
            << c.Name << ": " << text;
        // When the file began with a byte-order mark, the mark must still start it after the save.
        if (c.Before.rfind("\xEF\xBB\xBF", 0) == 0) {
            EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << c.Name;
        }
        TSeries loaded;
        // Loading each file back shows the chosen encoding reads as the same formula.
        LoadFunctionList(path, loaded, Params);
        ASSERT_EQ(loaded.Count(), 1) << c.Name;
        EXPECT_EQ(loaded.GetItem(0).Formula(), c.Formula) << c.Name;
    }
}

TEST_F(ListFileTest, ALoadErrorNamesTheFileAndTheEntryAndWhatWasReadStays) {
    SeparatorGuard separator('.');
    const std::string folder = PathOf("sub");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string path = folder + "/default.ini";
    // p3 and p4 start with a digit and are refused. p1 names x, which adds no parameter and is not
    // named in the message.
    WriteBytes(path, "[Functions]\nf0=0|x\n[Parametrs]\np0=c|2\np1=x|5\np2=ok|3\np3=1A|1\n"
                     "p4=2B|1\np5=d|4\n");
    int changes = 0;
    // Counts how often the list reports a change during the load.
    Params.OnChange = [&] { ++changes; };
    try {
        LoadFunctionList(path, Series, Params);
        ADD_FAILURE() << "no error for the bad name";
    } catch (const Exception& e) {
        // Each line gives only the file name, not the folder, followed by the key.
        EXPECT_EQ(e.Message, "default.ini, p3: Недопустимое имя параметра: 1A\n"
                             "default.ini, p4: Недопустимое имя параметра: 2B");
    }
    EXPECT_EQ(Series.Count(), 1);
    for (const char* name : {"c", "ok", "d"})
        EXPECT_GE(Params.IndexOfName(name), 0) << name;
    // Five parameters: a, b, c, ok and d.
    EXPECT_EQ(Params.Count(), 5);
    EXPECT_EQ(changes, 1); // the whole load is one change of the list
}

TEST_F(ListFileTest, SavedParametersFollowTheListOrder) {
    SeparatorGuard separator('.');
    for (const char* name : {"b1", "a1", "b_"})
        Params.AddParameterByName(name);
    const std::string path = PathOf("order.ini");
    SaveFunctionList(path, Series, Params);
    // Parameters are written in the list's own order, not the order they were added, so b_ comes
    // before b1.
    EXPECT_EQ(ReadBytes(path), "[Parametrs]\np0=a|1|-10|10|a|1\np1=a1|1|-10|10|a1|1\n"
                               "p2=b|1|-10|10|b|1\np3=b_|1|-10|10|b_|1\np4=b1|1|-10|10|b1|1\n");
}

TEST_F(ListFileTest, ANamedPipeIsWrittenWithoutBeingReadOrReplaced) {
    const std::string pipe = PathOf("pipe.ini");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The read end is opened without blocking first, because a FIFO's write end waits for a reader
    // when opened. This lets the save open the pipe at once.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    AddFunction("x", 255, true);
    ::alarm(30); // reading the pipe first would wait for ever
    SaveFunctionList(pipe, Series, Params);
    ::alarm(0);
    char buffer[256] = {};
    // The saved text sits in the pipe's buffer. A failed read gives -1, which the length check
    // turns into an empty text.
    const ssize_t got = ::read(reader, buffer, sizeof buffer - 1);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<size_t>(got) : 0).rfind("[Functions]\n", 0),
              0u);
    struct stat status {};
    ASSERT_EQ(::lstat(pipe.c_str(), &status), 0);
    // The path is still a FIFO afterwards, so the save wrote into it rather than putting a new
    // file in its place.
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

} // namespace

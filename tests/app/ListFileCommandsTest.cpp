/*
 * Tests the commands that load function-list files chosen in an open dialog and save the current
 * list into one. Each test runs over a fixture graph with its parameter list, a recording error
 * sink and scripted dialogs. Write puts the ini texts into a temporary folder, and their paths go
 * into Dialogs.OpenFiles or ListFileToSave. The test then runs LoadListsCommand or SaveListCommand
 * and checks the returned flag, the formulas read back in order by Formulas, the parameters and
 * the recorded messages.
 */
#include "app/ListFileCommands.h"

#include "graph/Graph.h"
#include "graph/model/Series.h"
#include "tests/app/AppTestDoubles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ListFileCommands : public testing::Test {
protected:
    TGraph Graph;
    // Params is built over Graph, so Graph has to be declared above it: members are constructed in
    // declaration order.
    TParameterList Params{Graph};
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    QWidget Owner;
    QTemporaryDir Dir;

    // Returns the full path; the QFile closes at the return, so the text is on disk before a
    // command reads it.
    QString Write(const char* Name, const char* Text) {
        const QString fileName = Dir.filePath(QString::fromUtf8(Name));
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return fileName;
    }
    // Collects the formula of every series in index order, so a comparison checks the order of
    // loading as well.
    std::vector<std::string> Formulas() const {
        std::vector<std::string> result;
        for (int i = 0; i < Graph.Series().Count(); ++i)
            result.push_back(Graph.Series().GetItem(i).Formula());
        return result;
    }
};

TEST_F(ListFileCommands, LoadsTheChosenFilesInOrderAfterClearing) {
    AddFunction(Graph.Series(), "old", clRed);
    // The spy starts after the old function was added, so it counts only the load's notifications:
    // one signal for clearing and adding three entries.
    QSignalSpy changed(&Graph, &TGraph::Changed);
    // b.ini comes first in the dialog's answer and its entries come first in the series, so the
    // chosen order decides, not the file names.
    Dialogs.OpenFiles = {
        Write("b.ini", "[Functions]\nf0=0|x^2|$0000FF|1\nf1=0|sin(x)|$00FF00|0\n"
                       "[Parametrs]\np0=k|2|-5|5|k|2\n"),
        Write("a.ini", "[Functions]\nf0=1|Circle|cos(t)|sin(t)|$FF0000|1|0|6|400\n")};
    EXPECT_TRUE(LoadListsCommand(Owner, Graph, Params, Dialogs, Errors));
    EXPECT_EQ(Formulas(), (std::vector<std::string>{"x^2", "sin(x)", "cos(t)"}));
    EXPECT_FALSE(Graph.Series().GetItem(1).Visible());
    EXPECT_TRUE(Graph.Series().GetItem(2).Parametric());
    EXPECT_GE(Params.IndexOfName("k"), 0);
    EXPECT_EQ(changed.count(), 1); // the series notified once
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

// No files are scripted, so the open dialog gives nothing; the command returns false and the old
// entry stays.
TEST_F(ListFileCommands, CancelledLoadKeepsEverything) {
    AddFunction(Graph.Series(), "old", clRed);
    EXPECT_FALSE(LoadListsCommand(Owner, Graph, Params, Dialogs, Errors));
    EXPECT_EQ(Formulas(), std::vector<std::string>{"old"});
}

// A folder cannot be read as a file. Loading stops there: first.ini's entry stays, last.ini is
// never read, and the one message names the folder.
TEST_F(ListFileCommands, FailedFileIsNamedAndWhatWasReadStays) {
    QDir(Dir.path()).mkdir("folder.ini");
    const QString folder = Dir.filePath("folder.ini");
    Dialogs.OpenFiles = {Write("first.ini", "[Functions]\nf0=0|x^2|$0000FF|1\n"), folder,
                         Write("last.ini", "[Functions]\nf0=0|x^3|$0000FF|1\n")};
    EXPECT_FALSE(LoadListsCommand(Owner, Graph, Params, Dialogs, Errors));
    EXPECT_EQ(Formulas(), std::vector<std::string>{"x^2"});
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(folder)) << Errors.Messages[0].toStdString();
}

// Unlike the folder case, a file with no list leaves even the old entry in place, though the valid
// list.ini comes before it.
TEST_F(ListFileCommands, AFileThatIsNoListChangesNothingAndIsNamed) {
    AddFunction(Graph.Series(), "old", clRed);
    const QString none = Write("notes.txt", "just some notes\n[Other]\nkey=1\n");
    Dialogs.OpenFiles = {Write("list.ini", "[Functions]\nf0=0|x^2|$0000FF|1\n"), none};
    EXPECT_FALSE(LoadListsCommand(Owner, Graph, Params, Dialogs, Errors));
    EXPECT_EQ(Formulas(), std::vector<std::string>{"old"});
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(none)) << Errors.Messages[0].toStdString();
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("нет ни раздела «Functions»")));
}

// Fields are counted from 1 across the |-separated entry: 1, c, cos(t), sin(t), $FF0000, 1, 0,
// then "six" as field 8. What was read before it is kept, so cos(t) still loads.
TEST_F(ListFileCommands, AFieldNotReadIsNamedWithTheFileAndTheEntry) {
    Dialogs.OpenFiles = {
        Write("curves.ini", "[Functions]\nf0=1|c|cos(t)|sin(t)|$FF0000|1|0|six|400\n")};
    EXPECT_FALSE(LoadListsCommand(Owner, Graph, Params, Dialogs, Errors));
    EXPECT_EQ(Formulas(), std::vector<std::string>{"cos(t)"});
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(
        QStringLiteral("curves.ini, f0: поле 8 не прочитано, запись прочитана до него")))
        << Errors.Messages[0].toStdString();
}

// A plain function, a parametric curve with its own range and point count, a hidden function and a
// parameter are saved and loaded into a fresh graph. The t bounds -1.5 and 6.25 are exact in
// binary, so EXPECT_EQ can compare them.
TEST_F(ListFileCommands, SavedListLoadsBackTheSame) {
    AddFunction(Graph.Series(), "x^2", 0x00112233);
    TFunction& curve = Graph.Series().Add();
    curve.SetCaption("Circle");
    curve.SetFormula(0, "cos(t)");
    curve.SetParametric(true);
    curve.SetFormula(1, "sin(t)");
    curve.SetMinT(-1.5L);
    curve.SetMaxT(6.25L);
    curve.SetPointCount(321);
    AddFunction(Graph.Series(), "a*x", clRed);
    Graph.Series().GetItem(2).SetVisible(false);
    Params.AddParameter("speed", -3, 7, 4);

    // The target already holds another section, which the save must keep.
    const QString fileName = Write("list.ini", "[Other]\nkeep=1\n");
    Dialogs.ListFileToSave = fileName;
    ASSERT_TRUE(SaveListCommand(Owner, Graph, Params, Dialogs, Errors));

    TGraph other;
    TParameterList otherParams(other);
    Dialogs.OpenFiles = {fileName};
    ASSERT_TRUE(LoadListsCommand(Owner, other, otherParams, Dialogs, Errors));
    ASSERT_EQ(other.Series().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TFunction& a = Graph.Series().GetItem(i);
        const TFunction& b = other.Series().GetItem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(b.Formula(), a.Formula());
        EXPECT_EQ(b.FormulaY(), a.FormulaY());
        EXPECT_EQ(b.Caption(), a.Caption());
        EXPECT_EQ(b.Color(), a.Color());
        EXPECT_EQ(b.Visible(), a.Visible());
        EXPECT_EQ(b.Parametric(), a.Parametric());
        EXPECT_EQ(b.ParamFunc().MinT, a.ParamFunc().MinT);
        EXPECT_EQ(b.ParamFunc().MaxT, a.ParamFunc().MaxT);
        EXPECT_EQ(b.ParamFunc().PointCount, a.ParamFunc().PointCount);
    }
    const int speed = otherParams.IndexOfName("speed");
    ASSERT_GE(speed, 0);
    EXPECT_EQ(otherParams.Item(speed).From, -3);
    EXPECT_EQ(otherParams.Item(speed).To, 7);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("keep=1")); // other sections stay
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

// The missing folders make the write fail and the message names the path. With no file chosen, the
// save returns false and adds no message, so the count stays 1.
TEST_F(ListFileCommands, FileThatCannotBeWrittenIsNamed) {
    const QString fileName = Dir.filePath("no/such/folder/list.ini");
    Dialogs.ListFileToSave = fileName;
    EXPECT_FALSE(SaveListCommand(Owner, Graph, Params, Dialogs, Errors));
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(fileName)) << Errors.Messages[0].toStdString();
    Dialogs.ListFileToSave.reset();
    EXPECT_FALSE(SaveListCommand(Owner, Graph, Params, Dialogs, Errors));
    EXPECT_EQ(Errors.Messages.size(), 1);
}

} // namespace

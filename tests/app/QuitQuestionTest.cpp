// The question before quitting with work not saved, the work's file and the caption, and what
// the windows show after a list was loaded: the main window, the undo recorder and the tool
// windows wired as the program wires them, offscreen, with scripted dialogs.
#include "app/QuitQuestion.h"

#include "app/FuncInfoForm.h"
#include "app/GListForm.h"
#include "app/GraphForm.h"
#include "app/UndoRecorder.h"
#include "app/WorkFile.h"
#include "graph/Graph.h"
#include "graph/model/FunctionListFile.h"
#include "graph/model/Series.h"
#include "tests/app/AppTestDoubles.h"
#include "widgets/GraphList.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives an empty array when the file cannot be opened, so a file never written compares as empty.
QByteArray Bytes(const QString& File) {
    QFile in(File);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return in.readAll();
}

// ASSERT_TRUE in a void helper ends only the helper on failure, not the test.
void Write(const QString& File, const QByteArray& Text) {
    QFile out(File);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(Text);
}

class QuitQuestionTest : public testing::Test {
protected:
    // The recorder is created after sin(x) is added, so that entry is part of the starting state
    // rather than a change. The work file and the quit question are built on it in turn.
    QuitQuestionTest() {
        // The start lists are read before the recorder exists, as at the program's start.
        AddFunction(Series(), "sin(x)", clRed);
        Form.show();
        Undo = std::make_unique<TUndoRecorder>(Form.Graph(), Form.Parameters(), Selection, Form,
                                               Errors);
        Work = std::make_unique<TWorkFile>(Form, Form.Graph(), Form.Parameters(), *Undo, Dialogs,
                                           Errors, DefaultList);
        Quit = std::make_unique<TQuitQuestion>(Form, *Work, Dialogs);
    }

    TSeries& Series() { return Form.Graph().Series(); }
    void Edit(const std::string& Formula) { AddFunction(Series(), Formula, clBlack); }
    QString File(const char* Name) const { return Dir.filePath(QString::fromLatin1(Name)); }
    // What the list would be written as now.
    QByteArray Expected() {
        const QString file = File("expected.ini");
        QFile::remove(file);
        SaveFunctionList(file.toStdString(), Series(), Form.Parameters());
        return Bytes(file);
    }
    void LoadThrough(const QString& File) {
        Dialogs.OpenFiles = {File};
        Work->Load();
    }
    // Closes the main window as its title bar does; true when it closed.
    bool Close() { return Form.close(); }

    // Dir has to be declared above DefaultList, whose initializer calls File and so reads Dir;
    // members are built in declaration order.
    QTemporaryDir Dir;
    QString DefaultList = File("default.ini");
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    TFakeSelection Selection;
    TGraphForm Form;
    std::unique_ptr<TUndoRecorder> Undo;
    std::unique_ptr<TWorkFile> Work;
    std::unique_ptr<TQuitQuestion> Quit;
};

TEST_F(QuitQuestionTest, TheStartListsUnchangedCloseWithoutAQuestion) {
    EXPECT_TRUE(Close());
    EXPECT_FALSE(Form.isVisible());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
}

// Cancel keeps the window open after one question. No closes it without writing, even though a
// file name for saving is scripted.
TEST_F(QuitQuestionTest, CancelKeepsTheProgramAndNoClosesWithoutSaving) {
    Edit("x^2");
    Dialogs.Answers = {anCancel};
    EXPECT_FALSE(Close());
    EXPECT_TRUE(Form.isVisible());
    ASSERT_EQ(Dialogs.Questions.size(), 1);
    EXPECT_EQ(Dialogs.Questions[0], QStringLiteral("Сохранить изменения в списке функций?"));

    Dialogs.ListFileToSave = File("never.ini");
    Dialogs.Answers = {anNo};
    EXPECT_TRUE(Close());
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Dialogs.Questions.size(), 2);
    EXPECT_FALSE(QFile::exists(File("never.ini")));
}

TEST_F(QuitQuestionTest, YesSavesIntoTheFileLastLoadedAndCloses) {
    const QString list = File("list.ini");
    Write(list, "[Functions]\nf0=0|x^3|$0000FF|1\n");
    const QString caption = Form.windowTitle();
    // Loading appends the file's name to the caption, and a loaded list that is unchanged closes
    // without a question.
    LoadThrough(list);
    EXPECT_EQ(Form.windowTitle(), caption + QStringLiteral(" — list.ini"));
    EXPECT_TRUE(Close()); // loaded and unchanged: no question
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    Form.show();

    Edit("x^2");
    EXPECT_TRUE(Work->Files().File());
    // The star marking unsaved changes arrives later than the edit, so the caption is polled for
    // up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.windowTitle().endsWith('*'); }, 2000));
    EXPECT_EQ(Form.windowTitle(), caption + QStringLiteral(" — list.ini*"));
    Dialogs.ListFileToSave = File("other.ini"); // the dialog is not asked
    Dialogs.Answers = {anYes};
    EXPECT_TRUE(Close());
    EXPECT_FALSE(Form.isVisible());
    // Yes writes the list into the loaded file, exactly the bytes SaveFunctionList gives, and the
    // caption loses its star.
    EXPECT_EQ(Bytes(list), Expected());
    EXPECT_TRUE(Bytes(list).contains("|x^2|"));
    EXPECT_FALSE(QFile::exists(File("other.ini")));
    EXPECT_EQ(Form.windowTitle(), caption + QStringLiteral(" — list.ini"));
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

// With no work file, Yes opens the save dialog. No file is scripted the first time, so the dialog
// counts as cancelled and the window stays. The second time, chosen.ini is written and becomes the
// work's file.
TEST_F(QuitQuestionTest, YesWithoutAFileAsksForOneAndACancelledDialogKeepsTheProgram) {
    Edit("x^2");
    Dialogs.Answers = {anYes};
    EXPECT_FALSE(Close()); // the save dialog was cancelled
    EXPECT_TRUE(Form.isVisible());

    Dialogs.ListFileToSave = File("chosen.ini");
    Dialogs.Answers = {anYes};
    EXPECT_TRUE(Close());
    EXPECT_EQ(Bytes(File("chosen.ini")), Expected());
    EXPECT_EQ(Work->Files().File(), File("chosen.ini").toStdString());
    EXPECT_EQ(Dialogs.Questions.size(), 2);
}

// A file with no list is refused with one message, and the work's file and caption stay those of
// list.ini.
TEST_F(QuitQuestionTest, AFileThatIsNoListLeavesTheWorksFile) {
    const QString list = File("list.ini");
    Write(list, "[Functions]\nf0=0|x^3|$0000FF|1\n");
    LoadThrough(list);
    const QString caption = Form.windowTitle();
    Write(File("notes.txt"), "just notes\n");
    LoadThrough(File("notes.txt"));
    ASSERT_EQ(Errors.Messages.size(), 1); // refused, and said so
    EXPECT_EQ(Work->Files().File(), list.toStdString());
    EXPECT_EQ(Form.windowTitle(), caption);
    EXPECT_TRUE(Close()); // still the loaded list, unchanged
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
}

// Though the default list was loaded by hand, Yes asks for another file instead of writing over
// it. No file is scripted, so nothing is written and its bytes stay the same.
TEST_F(QuitQuestionTest, TheDefaultListLoadedByHandIsNeverWrittenOver) {
    Write(DefaultList, "[Functions]\nf0=0|x|$0000FF|1\n");
    const QByteArray before = Bytes(DefaultList);
    LoadThrough(DefaultList);
    Edit("x^2");
    Dialogs.Answers = {anYes};
    EXPECT_FALSE(Close()); // it asked for another file, and the dialog was cancelled
    EXPECT_EQ(Bytes(DefaultList), before);
}

// An undo back to the starting state and a SaveAs each mark the work as saved, so closing asks
// nothing. An undo away from the saved state makes it ask again.
TEST_F(QuitQuestionTest, SavedOrUndoneBackToTheSavedStateClosesWithoutAQuestion) {
    Edit("x^2");
    Undo->Undo();
    EXPECT_TRUE(Close());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    Form.show();

    Edit("x^4");
    Dialogs.ListFileToSave = File("saved.ini");
    ASSERT_TRUE(Work->SaveAs());
    EXPECT_TRUE(Close());
    EXPECT_TRUE(Dialogs.Questions.isEmpty());
    Form.show();

    Undo->Undo(); // away from the saved state: asked again
    Dialogs.Answers = {anCancel};
    EXPECT_FALSE(Close());
    EXPECT_EQ(Dialogs.Questions.size(), 1);
}

// With asking not allowed, the session may end without a question or a write. With asking allowed,
// Cancel refuses and No consents. Once the session's end was agreed, closing asks nothing until
// the next edit.
TEST_F(QuitQuestionTest, TheSessionEndsAfterTheQuestionOrWithoutWhenAskingIsNotAllowed) {
    Edit("x^2");
    EXPECT_TRUE(Quit->SessionMayEnd(false)); // nothing is asked nor written
    EXPECT_TRUE(Dialogs.Questions.isEmpty());

    Dialogs.Answers = {anCancel};
    EXPECT_FALSE(Quit->SessionMayEnd(true));
    Dialogs.Answers = {anNo};
    EXPECT_TRUE(Quit->SessionMayEnd(true));
    EXPECT_EQ(Dialogs.Questions.size(), 2);
    // The windows closed at the session's end ask nothing more…
    EXPECT_TRUE(Close());
    EXPECT_EQ(Dialogs.Questions.size(), 2);
    Form.show();
    // …unless the work changed since.
    Edit("x^3");
    Dialogs.Answers = {anCancel};
    EXPECT_FALSE(Close());
    EXPECT_EQ(Dialogs.Questions.size(), 3);
}

// After a list is loaded no line is selected and no window shows anything of the old list.
class LoadedListTest : public testing::Test {
protected:
    // Wired so that a shown function fills the info window, nothing shown empties it, and a
    // finished load makes the list show nothing.
    LoadedListTest() {
        List.show();
        Info.show();
        QObject::connect(&List, &TGListForm::FunctionShown, &Info,
                         &TFuncInfoForm::ShowFunctionInfo);
        QObject::connect(&List, &TGListForm::NothingShown, &Info, &TFuncInfoForm::ShowNoFunction);
        QObject::connect(&Work, &TWorkFile::Loaded, &List, &TGListForm::ShowNoFunction);
    }
    QLineEdit* InfoEdit(const char* Name) { return Info.findChild<QLineEdit*>(Name); }

    // Main is declared before the forms, picker, recorder and work file built over its graph and
    // parameters, and List before Info and Undo, which take it.
    QTemporaryDir Dir;
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    TGraphForm Main;
    TGListForm List{nullptr, Main.Graph(), Errors, Dialogs};
    TFakePicker Picker{Main.Parameters()};
    TFuncInfoForm Info{nullptr, Main.Graph(), List, Picker, Errors, Dialogs};
    TUndoRecorder Undo{Main.Graph(), Main.Parameters(), List, Main, Errors};
    TWorkFile Work{Main, Main.Graph(), Main.Parameters(), Undo, Dialogs, Errors};
};

TEST_F(LoadedListTest, NothingIsSelectedOrShownAndDeleteDeletesNothing) {
    // Two lists of two entries each: one with the same count as the list it replaces, and one of
    // parametric curves.
    const struct {
        const char* Name;
        const char* Text;
    } lists[] = {
        {"same count.ini", "[Functions]\nf0=0|x+1|$0000FF|1\nf1=0|x+2|$0000FF|1\n"},
        {"curves.ini", "[Functions]\nf0=1|Круг|cos(t)|sin(t)|$FF0000|1|0|6|100\n"
                       "f1=1|Эллипс|2*cos(t)|sin(t)|$FF0000|1|0|6|100\n"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.Name);
        TSeries& series = Main.Graph().Series();
        {
            TSeriesUpdate update(series);
            series.Clear();
        }
        AddFunction(series, "x^2", clRed);
        AddFunction(series, "x^3", clRed);
        // The second entry is selected and clicked so the info window shows x^3. Its derivative is
        // waited for, so the load has something to clear.
        List.SelectIndex(1);
        List.GListClick();
        ASSERT_EQ(InfoEdit("EditFunc")->text(), QStringLiteral("x^3"));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !Info.DerivativePending(); }));
        ASSERT_FALSE(InfoEdit("EditDer")->text().isEmpty());

        const QString file = Dir.filePath(QString::fromUtf8(l.Name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(l.Text);
        out.close();
        Dialogs.OpenFiles = {file};
        Work.Load();
        ASSERT_EQ(series.Count(), 2);

        EXPECT_EQ(List.SelectedIndex(), -1);
        EXPECT_EQ(List.FuncEdit().text(), QString());
        for (const char* edit : {"EditFunc", "EditDer", "EditCaption", "EditX", "EditY"})
            EXPECT_EQ(InfoEdit(edit)->text(), QString()) << edit;
        QTest::qWait(50); // a derivative still being computed is not shown
        EXPECT_EQ(InfoEdit("EditDer")->text(), QString());

        // With nothing selected, the delete button removes no entry.
        QTest::mouseClick(&List.DelFunc(), Qt::LeftButton);
        EXPECT_EQ(series.Count(), 2);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

} // namespace

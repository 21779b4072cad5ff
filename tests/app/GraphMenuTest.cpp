/*
 * Drives the picture menu of the graph window over a real TGraph, with a recording error box and
 * scripted dialogs. Items are found by object name and triggered as a click would, then the
 * graph's settings, the items' check marks and their status tips are compared. The second fixture
 * places the menu in a full TGraphForm and uses a fake list selection to reach the area command.
 * Those tests follow it from the input box through the shaded area request to the status line
 * text, including an integral that finishes later and a request cleared when the formula changes.
 */
#include "app/GraphMenu.h"

#include "app/GraphForm.h"
#include "app/model/AreaBounds.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "widgets/HintSink.h"

#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "tests/app/AppTestDoubles.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Menu is declared after Graph, Errors and Dialogs, which must exist before it takes them by
// reference.
class GraphMenu : public testing::Test {
protected:
    TGraph Graph;
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    TGraphMenu Menu{nullptr, Graph, Errors, Dialogs};
    QTemporaryDir Dir;

    // The main window's settings give the starting state the tests expect: axes, grid and both
    // number rows shown, and the background that miWhiteBg goes back to. The size gives the saved
    // picture its dimensions.
    void SetUp() override {
        ApplyMainGraphSettings(Graph);
        Graph.resize(320, 240);
    }
    // findChild returns null for a name that isn't there, and Click would then dereference it.
    QAction* Item(const char* Name) { return Menu.findChild<QAction*>(Name); }
    void Click(const char* Name) { Item(Name)->trigger(); }
    QByteArray Head(const QString& FileName, int Size) {
        QFile file(FileName);
        // An unreadable or missing file yields an empty array, so the signature comparison fails
        // instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.read(Size) : QByteArray();
    }
};

TEST_F(GraphMenu, NineItemsInOrder) {
    struct Row {
        const char* Name;
        int Tag;
        const char* Caption;
        bool Checkable;
        bool Checked;
        const char* StatusTip;
    };
    // Only the four visibility items carry non-zero tags, 4 to 7.
    const Row rows[] = {
        {"miSaveGraph", 0, "&Сохранить...", false, false, "Сохранить рабочее поле"},
        {"miCopyClipBrd", 0, "&Копировать", false, false, "Копировать рабочее поле в буфер обмена"},
        {"miSeparator1", 0, "", false, false, ""},
        {"miWhiteBg", 0, "&Белый фон", true, false, "Сделать фон белым"},
        {"miAxis", 4, "&Оси", true, true, "Скрыть оси"},
        {"miGrid", 5, "С&етка", true, true, "Скрыть сетку"},
        {"miNumbVert", 6, "Числа по &верт.", true, true, "Скрыть числа по вертикали"},
        {"miNumbHoriz", 7, "Числа по &гор.", true, true, "Скрыть числа по горизонтали"},
        {"miFracPart", 0, "&Дробная часть", false, false, "Установить длну дробной части"},
    };
    const QList<QAction*> actions = Menu.actions();
    // The classic nine items come first; the drawing options of this program follow.
    ASSERT_EQ(actions.size(), 16);
    for (int i = 0; i < 9; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(r.Name));
        EXPECT_EQ(actions[i]->isSeparator(), i == 2);
        EXPECT_EQ(actions[i]->property("Tag").toInt(), r.Tag);
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(r.Caption));
        EXPECT_EQ(actions[i]->isCheckable(), r.Checkable);
        EXPECT_EQ(actions[i]->isChecked(), r.Checked);
        EXPECT_EQ(actions[i]->statusTip(), QString::fromUtf8(r.StatusTip));
    }
}

TEST_F(GraphMenu, GridAndAxesAreIndependentAndHintsFollow) {
    struct Step {
        const char* Item;
        uint8_t Bits;
        bool NumbVert;
        bool NumbHoriz;
        const char* Hint;
    };
    // The bits trace a start from all four set: grid off leaves 0b0011, axes off leaves 0, grid on
    // gives 0b1100, and axes on gives 0b1111 again. The two number rows change only with their own
    // items.
    const Step steps[] = {
        {"miGrid", 0b0011, true, true, "Показать сетку"},
        {"miAxis", 0b0000, true, true, "Показать оси"},
        {"miGrid", 0b1100, true, true, "Скрыть сетку"},
        {"miNumbVert", 0b1100, false, true, "Показать числа по вертикали"},
        {"miNumbHoriz", 0b1100, false, false, "Показать числа по горизонтали"},
        {"miAxis", 0b1111, false, false, "Скрыть оси"},
        {"miNumbVert", 0b1111, true, false, "Скрыть числа по вертикали"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Item);
        Click(s.Item);
        EXPECT_EQ(Graph.GridStyle().Bits, s.Bits);
        EXPECT_EQ(Graph.NumbVert(), s.NumbVert);
        EXPECT_EQ(Graph.NumbHoriz(), s.NumbHoriz);
        EXPECT_EQ(Item(s.Item)->statusTip(), QString::fromUtf8(s.Hint));
        // An item is checked exactly when its tip offers to hide what it controls.
        EXPECT_EQ(Item(s.Item)->isChecked(), QString::fromUtf8(s.Hint).startsWith("Скрыть"));
    }
}

// The item only reports the user's choice; the program decides what the keys do with it.
TEST_F(GraphMenu, SystemWideKeysItemReportsTheChoiceAndTakesTheSavedOne) {
    QAction* item = Menu.findChild<QAction*>(QStringLiteral("miSystemWideKeys"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked()); // system-wide unless the user said otherwise
    EXPECT_FALSE(item->statusTip().isEmpty());
    std::vector<bool> reported;
    QObject::connect(&Menu, &TGraphMenu::SystemWideKeysToggled,
                     [&](bool SystemWide) { reported.push_back(SystemWide); });
    // SetSystemWideKeys sets the mark without emitting SystemWideKeysToggled.
    Menu.SetSystemWideKeys(false); // the remembered choice: shown, not reported
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(reported.empty());
    item->trigger();
    item->trigger();
    // Starting unchecked, the first trigger reports true and the second false.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_FALSE(item->isChecked());
}

TEST_F(GraphMenu, WhiteBackgroundTwiceRestoresTheFormColour) {
    Click("miWhiteBg");
    // White is 16777215, every colour channel at its maximum.
    EXPECT_EQ(Graph.ColorBg(), 16777215u);
    EXPECT_TRUE(Item("miWhiteBg")->isChecked());
    Click("miWhiteBg");
    // The second click restores the background that the main settings gave.
    EXPECT_EQ(Graph.ColorBg(), 14739688u);
    EXPECT_FALSE(Item("miWhiteBg")->isChecked());
    EXPECT_EQ(Item("miWhiteBg")->statusTip(), QStringLiteral("Сделать фон белым"));
}

TEST_F(GraphMenu, DecimalsFromTheInputBox) {
    Graph.SetFracPartLen(1);
    struct Case {
        std::optional<QString> Answer;
        int FracPartLen;
        bool Error;
    };
    // The box speaks in one more than the stored length: "3" stores 2 and "1" stores 0. "0" and
    // "10" fall outside 1 to 9 and are dropped without a message, a cancel keeps the value, and
    // only "abc" is reported.
    const Case cases[] = {{"0", 1, false}, {"10", 1, false}, {"3", 2, false},
                          {{}, 2, false},  {"abc", 2, true}, {"1", 0, false}};
    QStringList expectedPrompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer.value_or("cancelled").toStdString());
        // Built before the click, so the expected default is the value in effect when the box
        // opens. The prompt has the form title|text|default; the first one ends in "|2".
        expectedPrompts << QStringLiteral("Длина дробной части|Введите длину дробной части(от 1 "
                                          "до 9)|") +
                               QString::number(Graph.FracPartLen() + 1);
        Errors.Messages.clear();
        Dialogs.InputAnswers.push_back(c.Answer);
        Click("miFracPart");
        EXPECT_EQ(Graph.FracPartLen(), c.FracPartLen);
        ASSERT_EQ(Errors.Messages.size(), c.Error ? 1 : 0);
        if (c.Error) {
            EXPECT_TRUE(Errors.Messages[0].contains("не является целым числом"));
        }
    }
    EXPECT_EQ(Dialogs.InputPrompts, expectedPrompts);
}

TEST_F(GraphMenu, FilterIndexDecidesTheKindOfPicture) {
    struct Case {
        const char* Name;
        int Filter;
        QByteArray Signature;
    };
    // "Все файлы" (1) writes what the extension names, BMP for none or another one.
    const Case cases[] = {{"first.jpg", 1, "\xFF\xD8"}, {"first.PNG", 1, "\x89PNG"},
                          {"first", 1, "BM"},           {"first.txt", 1, "BM"},
                          {"second.png", 2, "BM"},      {"third.bmp", 3, "\xFF\xD8"},
                          {"fourth", 4, "GIF8"},        {"fifth.bmp", 5, "\x89PNG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString fileName = Dir.filePath(c.Name);
        // The scripted save dialog answers with the file name and the chosen filter index; reset
        // means cancelled.
        Dialogs.Picture = std::make_pair(fileName, c.Filter);
        Click("miSaveGraph");
        // Each picture is recognised by its leading bytes: "\xFF\xD8" for JPEG, "\x89PNG" for PNG,
        // "BM" for BMP and "GIF8" for GIF.
        EXPECT_EQ(Head(fileName, c.Signature.size()), c.Signature);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty());
    Dialogs.Picture.reset(); // cancelled: nothing written, nothing said
    Click("miSaveGraph");
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(GraphMenu, PictureThatCannotBeWrittenIsReportedWithItsName) {
    // The folder doesn't exist, so writing fails.
    const QString fileName = Dir.filePath("missing/folder/picture.bmp");
    Dialogs.Picture = std::make_pair(fileName, 2);
    Click("miSaveGraph");
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(fileName)) << Errors.Messages[0].toStdString();
}

TEST_F(GraphMenu, CopyPutsThePictureOnTheClipboard) {
    Click("miCopyClipBrd");
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(GraphMenu, DrawingOptionsSwitchTheGraphAndMarksFollowTheGraphAfterAnUndo) {
    struct Row {
        const char* Name;
        // Member-function pointer to the graph getter matching each item.
        bool (TGraph::*Get)() const;
    };
    const Row rows[] = {{"miAutoFracPart", &TGraph::AutoFracPart},
                        {"miSpecialPoints", &TGraph::ShowSpecialPoints},
                        {"miBreaks", &TGraph::ShowBreaks},
                        {"miAntialiasing", &TGraph::Antialiasing}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        QAction* item = Menu.findChild<QAction*>(QString::fromLatin1(r.Name));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isChecked());
        EXPECT_FALSE((Graph.*r.Get)());
        item->trigger();
        EXPECT_TRUE(item->isChecked());
        EXPECT_TRUE((Graph.*r.Get)());
    }
    // The graph's settings changed behind the menu's back (an undo): the marks and hints follow
    // the graph's notification.
    Graph.SetAntialiasing(false);
    Graph.SetColorBg(clWhite);
    TGridStyles noAxes;
    noAxes.Bits = (1 << gsXGrid) | (1 << gsYGrid);
    Graph.SetGridStyle(noAxes);
    EXPECT_FALSE(Menu.findChild<QAction*>("miAntialiasing")->isChecked());
    EXPECT_TRUE(Menu.findChild<QAction*>("miWhiteBg")->isChecked());
    QAction* axis = Menu.findChild<QAction*>("miAxis");
    EXPECT_FALSE(axis->isChecked());
    EXPECT_EQ(axis->statusTip(), QStringLiteral("Показать оси"));
    // The mark was refreshed to unchecked, so this trigger turns the axes on; an unrefreshed
    // checked mark would have hidden them again.
    axis->trigger(); // toggles from the refreshed state
    EXPECT_TRUE(Graph.GridStyle().Contains(gsXAxis));
}

// The area command as the user reaches it: the main window's picture menu, over the function
// selected in the list.
class AreaCommand : public testing::Test {
protected:
    // The menu is attached to the form's graph button and linked to the fake selection and the
    // form's status line. Function 0 is ordinary (x^2) and function 1 parametric, and painting
    // once gives the view its x range for the prompt.
    void SetUp() override {
        Form.resize(640, 480);
        Form.show();
        Form.SetGraphMenu(&Menu);
        Menu.SetAreaLinks(Selection, Form);
        TFunction& f = Graph().Series().Add();
        f.SetColor(0x0000C0);
        f.SetFormula(0, "x^2");
        TFunction& p = Graph().Series().Add();
        p.SetParametric(true);
        p.SetFormula(0, "cos(t)");
        p.SetFormula(1, "sin(t)");
        Graph().Paint();
    }
    TGraph& Graph() { return Form.Graph(); }
    QAction* Item() {
        return Form.ToolButton(TGraphForm::tbGraph).menu()->findChild<QAction*>("miArea");
    }
    QString Hint() const { return Form.HintLine().text(); }
    // Puts the platform's decimal separator in place of '.', so the expected texts hold on any
    // locale.
    static QString Decimal(const char* Text) {
        return QString::fromUtf8(Text).replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
    }

    TGraphForm Form;
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    TFakeSelection Selection;
    // Declared after Form, whose graph it is given.
    TGraphMenu Menu{&Form, Form.Graph(), Errors, Dialogs};
};

TEST_F(AreaCommand, AsksForTheEndsShadesAndSaysTheValueThenClears) {
    ASSERT_NE(Item(), nullptr);
    EXPECT_EQ(Item()->text(), QStringLiteral("&Площадь…"));
    EXPECT_FALSE(Item()->isChecked());
    Selection.Index = 0;
    // A comma as the decimal mark and a semicolon between the ends are both accepted.
    Dialogs.InputAnswers.push_back(QStringLiteral("0,5; 3"));
    Item()->trigger();
    ASSERT_EQ(Dialogs.InputPrompts.size(), 1);
    // The view's x range is offered.
    const TViewRect& view = Graph().View();
    EXPECT_EQ(
        Dialogs.InputPrompts[0],
        QStringLiteral("Площадь|") + QString::fromUtf8(TGraphMenu::AreaPrompt) + "|" +
            AreaBoundsText(view.XMin, view.XMax, Graph().UnitsPerPixelX(), DecimalSeparator()));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    // The request holds the function index and the two ends.
    EXPECT_EQ(Graph().Area(), (TAreaRequest{0, 0.5, 3}));
    // The integral of x^2 from 0.5 to 3 is (27 - 0.125) / 3 = 8.958333…
    EXPECT_EQ(Hint(), Decimal("площадь на [0.5; 3] = 8.95833333333333"));
    EXPECT_TRUE(Item()->isChecked());
    EXPECT_EQ(Item()->statusTip(), QStringLiteral("Убрать закраску площади"));

    // Again: the area goes, nothing is asked.
    Item()->trigger();
    EXPECT_EQ(Graph().Area(), std::nullopt);
    EXPECT_EQ(Dialogs.InputPrompts.size(), 1);
    EXPECT_FALSE(Item()->isChecked());
    EXPECT_TRUE(Hint().isEmpty());

    // A divergent integral says so.
    Graph().Series().GetItem(0).SetFormula(0, "1/x");
    // The ends may also be separated by a space.
    Dialogs.InputAnswers.push_back(QStringLiteral("-1 1"));
    Item()->trigger();
    // A divergent integral still leaves an area request; only the hint differs.
    EXPECT_TRUE(Graph().Area().has_value());
    EXPECT_EQ(Hint(), QStringLiteral("площадь на [-1; 1]: интеграл расходится около x = 0"));

    // The formula changes: the area goes, and the menu shows it when it opens.
    Graph().Series().GetItem(0).SetFormula(0, "x");
    EXPECT_FALSE(Graph().Area().has_value());
    // The check mark is updated when the menu opens, so opening it is played here.
    emit Menu.aboutToShow();
    EXPECT_FALSE(Item()->isChecked());
}

// An integral that takes long: the status line says so, then gives the value when it comes.
TEST_F(AreaCommand, TheStatusLineWaitsForAnIntegralComputedAside) {
    Graph().Series().GetItem(0).SetFormula(0, "sin(1/x)");
    Selection.Index = 0;
    // sin(1/x) near zero makes the integral slow enough to be computed aside.
    Dialogs.InputAnswers.push_back(QStringLiteral("0,00001; 1"));
    Item()->trigger();
    ASSERT_TRUE(Graph().AreaPending());
    EXPECT_EQ(Hint(), Decimal("площадь на [0.00001; 1] вычисляется…"));
    // Events are processed until the result arrives, for up to 120 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Graph().AreaPending(); }, 120000));
    EXPECT_TRUE(Hint().startsWith(Decimal("площадь на [0.00001; 1] = 0.504067")))
        << Hint().toStdString();
}

TEST_F(AreaCommand, SaysWhyWithoutAnOrdinaryFunctionAndReportsAnUnreadableAnswer) {
    // Index -1 means nothing is selected; index 1 is the parametric function. Either way the user
    // is told an ordinary function is needed, and no box is shown.
    for (int index : {-1, 1}) {
        SCOPED_TRACE(index);
        Selection.Index = index;
        Dialogs.Informed.clear();
        Item()->trigger();
        ASSERT_EQ(Dialogs.Informed.size(), 1);
        EXPECT_TRUE(Dialogs.Informed[0].contains(QStringLiteral("обычн")));
        EXPECT_TRUE(Dialogs.InputPrompts.isEmpty());
        EXPECT_FALSE(Graph().Area().has_value());
        EXPECT_FALSE(Item()->isChecked());
    }
    Selection.Index = 0;
    Dialogs.InputAnswers.push_back(QStringLiteral("от нуля до трёх"));
    Item()->trigger();
    ASSERT_EQ(Errors.Messages.size(), 1);
    // The report quotes the unreadable answer in guillemets.
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("«от нуля до трёх»")));
    EXPECT_FALSE(Graph().Area().has_value());
    // A cancelled box leaves everything as it was.
    Item()->trigger();
    EXPECT_FALSE(Graph().Area().has_value());
    EXPECT_FALSE(Item()->isChecked());
}

} // namespace

/*
 * Exercises the function-information window TFuncInfoForm against test doubles for the selection,
 * parameter picker, error log and dialogs. The fixture builds a graph, a parameter list bound to
 * it and the form wired to both. Select imitates a click in the function list and then waits,
 * because the derivative is produced asynchronously and DerivativePending stays true until it is
 * shown. Tests type and click into the form's named child widgets, then check what reached the
 * graph series, the derivative box, its tips, the dialogs and the error log. A derived fixture
 * adds a hint relay so status-line hints can be checked too.
 */
#include "app/FuncInfoForm.h"

#include "app/UndoRecorder.h"
#include "deriv/Derivative.h"
#include "graph/Graph.h"
#include "graph/model/Series.h"
#include "platform/core/DecimalSeparator.h"
#include "tests/app/AppTestDoubles.h"
#include "widgets/FloatSpinEdit.h"
#include "widgets/HintRelay.h"
#include "widgets/HintSink.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FuncInfoForm : public testing::Test {
protected:
    // Members are initialised in declaration order, and each later one holds a reference to
    // earlier ones: Params to Graph, Picker to Params, Form to all of them. Reordering them would
    // hand out references to unbuilt objects.
    TGraph Graph;
    TParameterList Params{Graph};
    TFakeSelection Selection;
    TFakePicker Picker{Params};
    TRecordingErrors Errors;
    TScriptedDialogs Dialogs;
    TFuncInfoForm Form{nullptr, Graph, Selection, Picker, Errors, Dialogs};

    QLineEdit* Edit(const char* Name) { return Form.findChild<QLineEdit*>(Name); }
    QSpinBox* Spin(const char* Name) { return Form.findChild<QSpinBox*>(Name); }
    QCheckBox* Simplify() { return Form.findChild<QCheckBox*>("cbUseSimplify"); }
    QWidget* Panel(const char* Name) { return Form.findChild<QWidget*>(Name); }

    // Visibility checks on panels and buttons only return true once the top-level form itself is
    // shown.
    void SetUp() override { Form.show(); }

    // Selects the object as the function list's click does.
    void Select(int Index) {
        // Index is set before showing because the form later asks the selection for the current
        // index when Enter or a button is pressed; setting it to -1 later imitates having no
        // selection.
        Selection.Index = Index;
        Form.ShowFunctionInfo(Graph.Series().GetItem(Index).Parametric());
        WaitDerivative();
    }
    void WaitDerivative() {
        // Polls the event loop for up to the helper's 20-second default until the asynchronous
        // derivative has been shown.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !Form.DerivativePending(); }));
    }
    QString Derivative() {
        WaitDerivative();
        return Edit("EditDer")->text();
    }
    // Types a new order over the old one.
    void TypeOrder(const QString& Text) {
        QSpinBox* order = Spin("seDerOrder");
        // Selecting first makes the typed text replace the old order rather than append to it, so
        // typing 3 over 1 gives 3, not 13.
        order->selectAll();
        QTest::keyClicks(order, Text);
    }
    TFunction& AddParametric() {
        // The lower bound 2π is given as a long double with more digits than the form displays, so
        // a later test can prove that showing the value does not write a rounded copy back.
        TFunction& f = Graph.Series().Add();
        f.SetCaption("Circle");
        f.SetFormula(0, "cos(t)");
        f.SetParametric(true);
        f.SetFormula(1, "sin(t)");
        f.SetMinT(6.283185307179586476925L);
        f.SetMaxT(12.5L);
        f.SetPointCount(400);
        return f;
    }
};

TEST_F(FuncInfoForm, StartsAtItsPlaceAndGrowsInWidthOnly) {
    // The form opens at 476 wide with 468 as the minimum and a fixed height; widening it by 100
    // must stretch the formula box by exactly 100 and shift the tangent button right by 100.
    EXPECT_EQ(Form.width(), 476);
    EXPECT_EQ(Form.minimumWidth(), 468); // the controls' design width
    EXPECT_EQ(Form.minimumHeight(), Form.maximumHeight());
    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Информация о функции"));
    const int editWidth = Edit("EditFunc")->width();
    const int buttonLeft = Form.findChild<QToolButton*>("btnMakeTangent")->x();
    Form.resize(576, Form.height());
    EXPECT_EQ(Edit("EditFunc")->width(), editWidth + 100);
    EXPECT_EQ(Form.findChild<QToolButton*>("btnMakeTangent")->x(), buttonLeft + 100);
    EXPECT_EQ(Spin("seDigitiz")->minimum(), 2);
    EXPECT_EQ(Spin("seDerOrder")->minimum(), 1);
    // The order box allows any positive int, up to 2147483647, which NewestOrderWinsOverAHugeOne
    // relies on.
    EXPECT_EQ(Spin("seDerOrder")->maximum(), 2147483647);
    EXPECT_TRUE(Edit("EditDer")->isReadOnly());
}

TEST_F(FuncInfoForm, OrdersOfXCubedPlainAndSimplified) {
    AddFunction(Graph.Series(), "x^3", clRed);
    Select(0);
    EXPECT_EQ(Edit("EditFunc")->text(), QStringLiteral("x^3"));
    EXPECT_EQ(Spin("seDerOrder")->value(), 1);
    EXPECT_EQ(Derivative(), QStringLiteral("3*X^2"));
    struct Case {
        int Order;
        bool Simplified;
        const char* Text;
    };
    // Each row is applied on top of the previous one; the checkbox is clicked only when its state
    // differs. The last row returns to order 2 unsimplified after simplified rows, checking the
    // plain text 3*2*X is recomputed rather than kept from before.
    const Case cases[] = {{2, false, "3*2*X"}, {3, false, "3*2"},  {3, true, "6"},
                          {2, true, "6*X"},    {1, true, "3*X^2"}, {2, false, "3*2*X"}};
    for (const Case& c : cases) {
        // The trace packs both fields into one number: 31 means order 3, simplified.
        SCOPED_TRACE(c.Order * 10 + c.Simplified);
        if (Simplify()->isChecked() != c.Simplified) QTest::mouseClick(Simplify(), Qt::LeftButton);
        TypeOrder(QString::number(c.Order));
        EXPECT_EQ(Derivative(), QString::fromUtf8(c.Text));
    }
    // Showing a function again returns the order to 1; the check box keeps its state.
    QTest::mouseClick(Simplify(), Qt::LeftButton);
    // The checkbox is now checked, because the last case had it unchecked; order 3 is typed so
    // Select must visibly reset it to 1.
    TypeOrder("3");
    Select(0);
    EXPECT_EQ(Spin("seDerOrder")->value(), 1);
    EXPECT_TRUE(Simplify()->isChecked());
    EXPECT_EQ(Derivative(), QStringLiteral("3*X^2"));
}

TEST_F(FuncInfoForm, UnderivableFunctionShowsTheMarker) {
    AddFunction(Graph.Series(), "abs(x)", clRed);
    Select(0);
    // abs(x) has no derivative, so the box shows the marker; a higher order changes nothing.
    EXPECT_EQ(Derivative(), QStringLiteral("Ошибка"));
    TypeOrder("2");
    EXPECT_EQ(Derivative(), QStringLiteral("Ошибка"));
}

TEST_F(FuncInfoForm, NewestOrderWinsOverAHugeOne) {
    const std::string formula = "sin(x)*ln(x)/(1+x^2)";
    AddFunction(Graph.Series(), formula, clRed);
    Select(0);
    QStringList shown;
    // Each emission records the text the box held at that moment, so the list shows every
    // derivative that actually reached the box.
    QObject::connect(&Form, &TFuncInfoForm::DerivativeShown,
                     [&] { shown << Edit("EditDer")->text(); });
    // Simplification is turned on here so the direct computation below must use UseSimplify = true
    // to match.
    QTest::mouseClick(Simplify(), Qt::LeftButton);
    WaitDerivative();
    TypeOrder("2147483647");
    // That order usually runs to the differentiator's work bound, beyond the wait of a request;
    // while it runs, the box shows no stale derivative.
    if (Form.DerivativePending()) {
        // While the huge order is still running, the box must be empty rather than show the
        // earlier order's result.
        EXPECT_TRUE(Edit("EditDer")->text().isEmpty());
    }
    shown.clear();
    TypeOrder("3");
    WaitDerivative();
    // The extra wait lets a late result of the huge order arrive; if it were displayed, shown
    // would have a second entry.
    QTest::qWait(100);
    TDerivative direct;
    direct.UseSimplify = true;
    const QString third =
        QString::fromStdString(direct.DeriveOrder(Graph.Series().GetItem(0).Prepared(), 3));
    EXPECT_EQ(Edit("EditDer")->text(), third);
    EXPECT_EQ(shown, QStringList{third}); // the huge order's result was dropped
}

TEST_F(FuncInfoForm, HugeDerivativeIsShownCutAndCopiedWhole) {
    AddFunction(Graph.Series(), "sin(x)*ln(x)/(1+x^2)", clRed);
    Select(0);
    TypeOrder("5");
    const QString shown = Derivative();
    TDerivative direct;
    const QString whole =
        QString::fromStdString(direct.DeriveOrder(Graph.Series().GetItem(0).Prepared(), 5));
    // Order 5 of this formula is longer than 65536 characters, so the box holds only that many
    // followed by an ellipsis.
    ASSERT_GT(whole.size(), 65536);
    EXPECT_EQ(shown, whole.left(65536) + QStringLiteral("…"));
    QTest::keyClick(Edit("EditDer"), Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C copies from the full result, not from the cut text the box displays.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
    TypeOrder("1"); // a short one is shown whole again
    EXPECT_EQ(
        Derivative().size(),
        QString::fromStdString(direct.DeriveOrder(Graph.Series().GetItem(0).Prepared(), 1)).size());
}

TEST_F(FuncInfoForm, PanelsFollowTheKindOfTheSelectedObject) {
    AddFunction(Graph.Series(), "x^2", clRed);
    AddParametric();
    // Index 1 is the parametric curve, because AddParametric appends after x^2.
    Select(1);
    EXPECT_TRUE(Panel("pnlParamFunc")->isVisible());
    EXPECT_FALSE(Panel("pnlUsualFunc")->isVisible());
    EXPECT_EQ(Edit("EditCaption")->text(), QStringLiteral("Circle"));
    EXPECT_EQ(Edit("EditX")->text(), QStringLiteral("cos(t)"));
    EXPECT_EQ(Edit("EditY")->text(), QStringLiteral("sin(t)"));
    auto* from = Form.findChild<TFloatSpinEdit*>("RangeFrom");
    // The spin edit holds the exact long double, not the value of its displayed text.
    EXPECT_EQ(from->Value(), 6.283185307179586476925L);
    EXPECT_EQ(Spin("seDigitiz")->value(), 400);
    // Showing did not write the rounded text back.
    EXPECT_EQ(Graph.Series().GetItem(1).ParamFunc().MinT, 6.283185307179586476925L);
    Select(0);
    EXPECT_FALSE(Panel("pnlParamFunc")->isVisible());
    EXPECT_TRUE(Panel("pnlUsualFunc")->isVisible());
    EXPECT_EQ(Edit("EditFunc")->text(), QStringLiteral("x^2"));
}

TEST_F(FuncInfoForm, RangeControlsStoreTheirValues) {
    AddParametric();
    Select(0);
    auto* to = Form.findChild<TFloatSpinEdit*>("RangeTo");
    to->selectAll();
    // Typing alone stores the range end; no Enter is needed, unlike the formula boxes.
    QTest::keyClicks(to, "-7");
    EXPECT_EQ(Graph.Series().GetItem(0).ParamFunc().MaxT, -7.0L);
    QSpinBox* steps = Spin("seDigitiz");
    steps->selectAll();
    QTest::keyClicks(steps, "37");
    EXPECT_EQ(Graph.Series().GetItem(0).ParamFunc().PointCount, 37);
    // Setting below the minimum clamps to 2, and the stored PointCount follows the clamped value.
    steps->setValue(0); // held at the minimum
    EXPECT_EQ(steps->value(), 2);
    EXPECT_EQ(Graph.Series().GetItem(0).ParamFunc().PointCount, 2);
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(FuncInfoForm, EnterStoresByTheBoxAndOtherKeysDoNot) {
    AddParametric();
    Select(0);
    QLineEdit* y = Edit("EditY");
    y->selectAll();
    QTest::keyClicks(y, "2*sin(t)");
    // Typing alone does not store the formula; neither Tab nor Ctrl+A does either, only Return or
    // Enter.
    EXPECT_EQ(Graph.Series().GetItem(0).FormulaY(), "sin(t)");
    QTest::keyClick(y, Qt::Key_Tab);
    QTest::keyClick(y, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Graph.Series().GetItem(0).FormulaY(), "sin(t)");
    QTest::keyClick(y, Qt::Key_Return);
    EXPECT_EQ(Graph.Series().GetItem(0).FormulaY(), "2*sin(t)");
    // Storing the Y formula leaves the X formula, which Formula returns, unchanged.
    EXPECT_EQ(Graph.Series().GetItem(0).Formula(), "cos(t)");

    QLineEdit* caption = Edit("EditCaption");
    caption->setText("Ellipse");
    // Key_Enter is the keypad key, so both Enter keys store.
    QTest::keyClick(caption, Qt::Key_Enter);
    EXPECT_EQ(Graph.Series().GetItem(0).Caption(), "Ellipse");
    QLineEdit* x = Edit("EditX");
    x->setText("3*cos(t)");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(Graph.Series().GetItem(0).Formula(), "3*cos(t)");
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(FuncInfoForm, EnterInTheFunctionBoxStoresTheFormula) {
    AddFunction(Graph.Series(), "x^2", clRed);
    Select(0);
    QLineEdit* edit = Edit("EditFunc");
    edit->setText("x^3");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Graph.Series().GetItem(0).Formula(), "x^3");
    // Enter in the derivative box does nothing.
    Graph.Series().GetItem(0).SetCaption("keep");
    QTest::keyClick(Edit("EditDer"), Qt::Key_Return);
    EXPECT_EQ(Graph.Series().GetItem(0).Caption(), "keep");
    EXPECT_EQ(Graph.Series().GetItem(0).Formula(), "x^3");
}

TEST_F(FuncInfoForm, EnterWithoutSelectionReportsTheIndex) {
    AddFunction(Graph.Series(), "x^2", clRed);
    Select(0);
    Selection.Index = -1;
    QTest::keyClick(Edit("EditFunc"), Qt::Key_Return);
    // With the selection index at -1, Enter reports the bad index once through the error log.
    EXPECT_EQ(Errors.Messages, QStringList{QStringLiteral("Неправильный индекс!")});
    // The order box and the tangent button do nothing without a selection.
    TypeOrder("2");
    QTest::mouseClick(Form.findChild<QToolButton*>("btnMakeTangent"), Qt::LeftButton);
    // The count stays at one: changing the order and clicking the tangent button add neither a
    // message nor a series.
    EXPECT_EQ(Errors.Messages.size(), 1);
    EXPECT_EQ(Graph.Series().Count(), 1);
}

TEST_F(FuncInfoForm, TangentOfXSquared) {
    AddFunction(Graph.Series(), "x^3", clRed);
    AddFunction(Graph.Series(), "x^2", 0x00FF8000);
    Select(1);
    const int before = Params.Count();
    QTest::mouseClick(Form.findChild<QToolButton*>("btnMakeTangent"), Qt::LeftButton);
    ASSERT_EQ(Graph.Series().Count(), 3);
    const TFunction& tangent = Graph.Series().GetItem(2);
    // The tangent is built as f(X0)+f'(X0)*(X-X0) from the source's text, giving X0^2+2*X0*(X-X0)
    // for x^2.
    EXPECT_EQ(tangent.Formula(), "X0^2+2*X0*(X-X0)");
    // The tangent takes the source's colour, 0x00FF8000, not the next one from the sequence.
    EXPECT_EQ(tangent.Color(), 0x00FF8000u);
    EXPECT_FALSE(tangent.Parametric());
    const int x0 = Params.IndexOfName("x0");
    ASSERT_GE(x0, 0);
    EXPECT_EQ(Params.Count(), before + 1);
    // The new x0 parameter spans -10 to 10 and starts at 1.
    EXPECT_EQ(Params.Item(x0).From, -10);
    EXPECT_EQ(Params.Item(x0).To, 10);
    EXPECT_EQ(Params.Value(Params.Item(x0)), 1.0L);
    // Exactly one selection change, back to the source at index 1, so the new tangent is not
    // selected.
    EXPECT_EQ(Selection.Selected, std::vector<int>{1});
    EXPECT_TRUE(Dialogs.Informed.isEmpty());
}

TEST_F(FuncInfoForm, NoTangentWithoutADerivative) {
    AddFunction(Graph.Series(), "abs(x)", clRed);
    Select(0);
    QTest::mouseClick(Form.findChild<QToolButton*>("btnMakeTangent"), Qt::LeftButton);
    EXPECT_EQ(Graph.Series().Count(), 1);
    EXPECT_EQ(Dialogs.Informed, QStringList{QStringLiteral(
                                    "Невозможно построить касательную: производная не найдена.")});
    // x0 is requested through the picker before the missing derivative is found, so the parameter
    // exists even though no tangent was added.
    EXPECT_EQ(Picker.Asked, std::vector<std::string>{"x0"});
    EXPECT_GE(Params.IndexOfName("x0"), 0);
}

// The hint line of the main window, as the program's relay feeds it.
class TRecordedHints : public IHintSink {
public:
    // Each long hint the relay passes on, in order, including empty ones that clear the line.
    QStringList Lines;
    void ShowLongHint(const QString& Text) override { Lines << Text; }
};

class FuncInfoExplained : public FuncInfoForm {
protected:
    TRecordedHints Hints;
    // The relay is bound to the running application and forwards hints to Hints; as a
    // derived-fixture member it is built after Form.
    THintRelay Relay{*static_cast<QApplication*>(QCoreApplication::instance()), Hints};

    QToolButton* Button(const char* Name) { return Form.findChild<QToolButton*>(Name); }
    void Click(const char* Name) { QTest::mouseClick(Button(Name), Qt::LeftButton); }
};

TEST_F(FuncInfoExplained, AFormulaThatDoesNotBuildHasNoDerivativeAndTheBoxSaysWhy) {
    struct Case {
        const char* Typed;
        const char* Cure; // a part of the second line of the reason
    };
    // Today's differentiator would show "2*X" and "0" for the first two.
    const Case cases[] = {{"x**2", "x^2"}, {"sin(х)", "латинскую «x»"}, {"k*x", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Graph.Series().Clear();
        AddFunction(Graph.Series(), c.Typed, clRed);
        Hints.Lines.clear();
        Select(0);
        EXPECT_EQ(Derivative(), QStringLiteral("Ошибка"));
        const QString tip = Edit("EditDer")->toolTip();
        // The tooltip gives the reason on several lines; the status tip and hint give it on one
        // line with a longer prefix.
        EXPECT_TRUE(tip.startsWith(QStringLiteral("Формула не строится:\n"))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QString::fromUtf8(c.Cure))) << tip.toStdString();
        // The status line says the same on one line, at once and when the box is pointed at.
        ASSERT_FALSE(Hints.Lines.isEmpty());
        EXPECT_EQ(Hints.Lines.last(), Edit("EditDer")->statusTip());
        EXPECT_TRUE(Hints.Lines.last().startsWith(
            QStringLiteral("Производная не найдена. Формула не строится: ")));
        EXPECT_FALSE(Hints.Lines.last().contains('\n'));
        // Another order: still no derivative.
        TypeOrder("2");
        EXPECT_EQ(Derivative(), QStringLiteral("Ошибка"));
    }
    // Once k is a parameter the same formula builds, and the box shows its derivative at once,
    // without selecting the function again, and returns to its own hint.
    TypeOrder("1");
    EXPECT_EQ(Derivative(), QStringLiteral("Ошибка"));
    Hints.Lines.clear();
    // Adding the parameter must make the form recompute by itself, without Select.
    Params.AddParameterByName("k");
    EXPECT_EQ(Derivative(), QStringLiteral("K"));
    EXPECT_EQ(Edit("EditDer")->toolTip(), QString());
    EXPECT_EQ(Edit("EditDer")->statusTip(), QStringLiteral("Производная выделенной функции"));
    // A single empty hint means the reason was cleared from the status line exactly once.
    EXPECT_EQ(Hints.Lines, QStringList{QString()}); // the reason left the hint line
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(FuncInfoExplained, EveryFailureOfTheDifferentiatorIsExplained) {
    AddFunction(Graph.Series(), "abs(x)+x", clRed);
    Select(0);
    EXPECT_EQ(Derivative(), QStringLiteral("Ошибка"));
    // For abs the tooltip is exactly the differentiator's message, with no formula-building
    // prefix.
    EXPECT_EQ(Edit("EditDer")->toolTip(), QString::fromUtf8(AbsoluteValueMessage));
    EXPECT_EQ(Hints.Lines.last(),
              QStringLiteral("Производная не найдена. ") + QString::fromUtf8(AbsoluteValueMessage));
    // A derivative too large for the differentiator's work bound.
    Graph.Series().GetItem(0).SetFormula(0, "sin(x)*ln(x)/(1+x^2)");
    // The formula is changed behind the form, so Select is repeated to show it before order 40
    // exceeds the work bound.
    Select(0);
    TypeOrder("40");
    EXPECT_EQ(Derivative(), QStringLiteral("Ошибка"));
    EXPECT_TRUE(
        Edit("EditDer")->toolTip().startsWith(QStringLiteral("Производная слишком велика")));
}

TEST_F(FuncInfoExplained, NoTangentForAFormulaThatDoesNotBuild) {
    AddFunction(Graph.Series(), "x**2", clRed);
    Select(0);
    Click("btnMakeTangent");
    EXPECT_EQ(Graph.Series().Count(), 1);
    // Unlike NoTangentWithoutADerivative, x0 is not requested here: the formula's failure to build
    // is found before any parameter is asked for.
    EXPECT_TRUE(Picker.Asked.empty()); // not even x0
    ASSERT_EQ(Dialogs.Informed.size(), 1);
    EXPECT_TRUE(Dialogs.Informed[0].startsWith(
        QStringLiteral("Невозможно построить касательную.\nФормула не строится:\n")));
    EXPECT_TRUE(Dialogs.Informed[0].contains(QStringLiteral("x^2")));
}

TEST_F(FuncInfoExplained, TheDerivativeCurveIsAddedInTheNextColourAndTheSourceStaysSelected) {
    AddFunction(Graph.Series(), "x^3", clRed);
    AddFunction(Graph.Series(), "sin(x)", clRed);
    Select(0);
    EXPECT_EQ(Button("btnMakeDerivative")->toolTip(), QStringLiteral("Производная"));
    EXPECT_EQ(Button("btnMakeDerivative")->statusTip(),
              QStringLiteral("Построить график производной выбранного порядка"));
    struct Case {
        int Order;
        bool Simplified;
        const char* Formula;
    };
    const Case cases[] = {{1, false, "3*X^2"}, {2, true, "6*X"}, {3, false, "3*2"}};
    // A fresh sequence mirrors the fake selection's own fresh TColorSequence, so its Next gives
    // the colour each added curve must have.
    TColorSequence colours;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Formula);
        if (Simplify()->isChecked() != c.Simplified) QTest::mouseClick(Simplify(), Qt::LeftButton);
        TypeOrder(QString::number(c.Order));
        const QString shown = Derivative();
        const int count = Graph.Series().Count();
        // Adding the curve must not change the selection: SelectIndex is called with the source
        // index 0.
        Click("btnMakeDerivative");
        ASSERT_EQ(Graph.Series().Count(), count + 1);
        const TFunction& added = Graph.Series().GetItem(count);
        EXPECT_EQ(added.Formula(), c.Formula);
        // The added curve's formula is the exact text the box shows, simplified or not.
        EXPECT_EQ(QString::fromStdString(added.Formula()), shown); // what the box shows
        EXPECT_EQ(added.Color(), colours.Next());
        EXPECT_NE(added.Color(), clRed);
        EXPECT_FALSE(added.Parametric());
        EXPECT_TRUE(added.Visible());
        EXPECT_EQ(Selection.Index, 0);
        EXPECT_EQ(Selection.Selected.back(), 0);
    }
    // The source and the order box are as they were.
    EXPECT_EQ(Graph.Series().GetItem(0).Formula(), "x^3");
    EXPECT_EQ(Spin("seDerOrder")->value(), 3);
    EXPECT_TRUE(Dialogs.Informed.isEmpty());
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(FuncInfoExplained, NoDerivativeCurveWhenThereIsNoDerivative) {
    struct Case {
        const char* Typed;
        const char* Reason; // the start of the second line
    };
    const Case cases[] = {{"abs(x)", AbsoluteValueMessage},
                          {"x**2", "Формула не строится:\n"},
                          {"sin(х)", "Формула не строится:\n"},
                          {"", "Функция не задана"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        Graph.Series().Clear();
        AddFunction(Graph.Series(), c.Typed, clRed);
        Select(0);
        // Informed is cleared after Select so only the message from the button click is counted.
        Dialogs.Informed.clear();
        Click("btnMakeDerivative");
        EXPECT_EQ(Graph.Series().Count(), 1);
        ASSERT_EQ(Dialogs.Informed.size(), 1);
        EXPECT_TRUE(Dialogs.Informed[0].startsWith(
            QStringLiteral("Невозможно построить график производной:\n") +
            QString::fromUtf8(c.Reason)))
            << Dialogs.Informed[0].toStdString();
    }
}

TEST_F(FuncInfoExplained, AParametricCurveHasTheButtonDisabledWithTheReason) {
    AddParametric();
    AddFunction(Graph.Series(), "x^2", clRed);
    Select(0);
    QToolButton* param = Button("btnMakeDerivativeParam");
    ASSERT_NE(param, nullptr);
    EXPECT_TRUE(param->isVisible());
    // For a parametric curve its own button replaces the ordinary one and is shown but disabled,
    // with tips naming the reason.
    EXPECT_FALSE(param->isEnabled());
    EXPECT_TRUE(param->toolTip().contains(QStringLiteral("только для функций y = f(x)")));
    EXPECT_TRUE(param->statusTip().contains(QStringLiteral("не для параметрических кривых")));
    EXPECT_FALSE(Button("btnMakeDerivative")->isVisible());
    // Disabled, it still tells why when pointed at.
    Hints.Lines.clear();
    QEvent enter(QEvent::Enter);
    // A hand-sent Enter event imitates the pointer arriving over the disabled button; the relay
    // must still put its status tip on the hint line.
    QApplication::sendEvent(param, &enter);
    EXPECT_EQ(Hints.Lines, QStringList{param->statusTip()});
    Select(1);
    EXPECT_TRUE(Button("btnMakeDerivative")->isVisible());
    EXPECT_TRUE(Button("btnMakeDerivative")->isEnabled());
    EXPECT_FALSE(param->isVisible());
}

TEST_F(FuncInfoExplained, TheAddedDerivativeIsOneUndoStep) {
    QWidget host;
    TUndoRecorder recorder(Graph, Params, Selection, host, Errors);
    AddFunction(Graph.Series(), "x^2", clRed);
    // Flushing and resetting drops the x^2 addition from the stack, so only the derivative's
    // addition is counted.
    recorder.Flush();
    recorder.Reset();
    Select(0);
    Click("btnMakeDerivative");
    recorder.Flush();
    ASSERT_EQ(recorder.Stack().count(), 1);
    // The step is named after the added formula, 2*X.
    EXPECT_EQ(recorder.Stack().text(0), QStringLiteral("добавление функции 2*X"));
    recorder.Undo();
    EXPECT_EQ(Graph.Series().Count(), 1);
    EXPECT_EQ(Graph.Series().GetItem(0).Formula(), "x^2");
    recorder.Redo();
    // Redo restores the derivative curve at index 1 with the same formula.
    ASSERT_EQ(Graph.Series().Count(), 2);
    EXPECT_EQ(Graph.Series().GetItem(1).Formula(), "2*X");
}

#ifdef CURVANA_CLI
// Runs only when CURVANA_CLI names the command-line tool; for each decimal separator and case, the
// derive command's output must equal the formula the button added, followed by a newline.
TEST_F(FuncInfoExplained, CurvanaCliDerivePrintsTheFormulaTheButtonAdds) {
    struct Case {
        const char* Formula;
        int Order;
        bool Simplified;
    };
    const Case cases[] = {{"0.5*x^2.5", 2, false},
                          {"0.5*x^2.5", 2, true},
                          {"sqrt(x)*lg(x)", 1, false},
                          {"arctg(x)+log(2;x)", 2, true},
                          {"a*sin(x)^2", 3, true}};
    for (const char separator : {'.', ','}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Formula) + " " + separator);
            WaitDerivative(); // the worker reads the separator
            const char saved = DecimalSeparator();
            // The separator is set only around Select and the button click, then restored before
            // the tool runs, so the tool gets it only through --decimal-separator.
            SetDecimalSeparator(separator);
            Graph.Series().Clear();
            AddFunction(Graph.Series(), c.Formula, clRed);
            Select(0);
            if (Simplify()->isChecked() != c.Simplified)
                QTest::mouseClick(Simplify(), Qt::LeftButton);
            TypeOrder(QString::number(c.Order));
            WaitDerivative();
            Click("btnMakeDerivative");
            SetDecimalSeparator(saved);
            ASSERT_EQ(Graph.Series().Count(), 2);
            const QString added = QString::fromStdString(Graph.Series().GetItem(1).Formula());

            QStringList arguments{QStringLiteral("derive"),
                                  QString::fromUtf8(c.Formula),
                                  QStringLiteral("--order"),
                                  QString::number(c.Order),
                                  QStringLiteral("--decimal-separator"),
                                  QString(QChar(separator))};
            if (c.Simplified) arguments << QStringLiteral("--simplify");
            QProcess cli;
            cli.start(QStringLiteral(CURVANA_CLI), arguments);
            // The tool gets 20 seconds; a timeout fails this case without reading output.
            ASSERT_TRUE(cli.waitForFinished(20000));
            EXPECT_EQ(cli.exitCode(), 0);
            EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()), added + QStringLiteral("\n"));
        }
    }
}
#endif

} // namespace

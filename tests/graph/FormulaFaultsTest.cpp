// Why formulas do not build: the faults a render records, their texts, and the warning mark
// that shows them when pointed at.
#include "graph/FormulaFaults.h"

#include "expr/FormulaAdvice.h"
#include "expr/TreeParser.h"
#include "graph/Graph.h"
#include "graph/MainGraphSettings.h"
#include "graph/WarningMarkHint.h"
#include "graph/model/Series.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace {

QApplication& App() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// The engine's message for a prepared text, as a fresh parser raises it.
std::string EngineMessage(const std::string& Prepared) {
    TTreeParser parser;
    try {
        parser.SetText(Prepared);
    } catch (const Exception& error) {
        return error.Message;
    }
    return {};
}

std::string WithPlainBreaks(std::string Text) {
    for (size_t i; (i = Text.find("\r\n")) != std::string::npos;)
        Text.replace(i, 2, "\n");
    return Text;
}

TFunction& Add(TSeries& Series, const std::string& Formula, bool Visible = true) {
    TFunction& f = Series.Add();
    f.SetFormula(0, Formula);
    f.SetVisible(Visible);
    return f;
}

TFunction& AddCurve(TSeries& Series, const std::string& Caption, const std::string& X,
                    const std::string& Y) {
    TFunction& f = Series.Add();
    f.SetCaption(Caption);
    f.SetParametric(true);
    f.SetFormula(0, X);
    f.SetFormula(1, Y);
    return f;
}

TEST(FormulaFaults, AnObjectThatDoesNotBuildIsNamedWithTheEngineMessageAndTheCure) {
    TSeries series;
    TTreeParser parser, parserY;
    struct Case {
        const char* Typed;
        const char* Heading;
        const char* Advice; // a part of the cure's line
    };
    const Case cases[] = {
        {"sin(х)", "«sin(х)»", "латинскую «x»"}, // the Russian х
        {"x**2", "«x**2»", "x^2"},
        {"2*", "«2*»", "обрывается"},
        {"sin(x", "«sin(x»", ""}, // no known slip: the engine's message alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        TFunction& f = Add(series, c.Typed);
        const std::string engine = EngineMessage(f.Prepared());
        ASSERT_FALSE(engine.empty());
        const auto fault = SetObjectFormulas(f, 7, parser, parserY);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->Index, 7);
        EXPECT_EQ(fault->Heading, c.Heading);
        EXPECT_EQ(fault->Message, WithPlainBreaks(ExplainedBuildError(f.Formula(), engine)));
        EXPECT_EQ(fault->Message.rfind(WithPlainBreaks(engine), 0), 0u); // word for word first
        if (*c.Advice) {
            EXPECT_NE(fault->Message.find(c.Advice), std::string::npos);
        }
        EXPECT_EQ(FaultText(*fault), fault->Heading + ":\n" + fault->Message);
    }
    // Formulas that build, and empty ones, are no fault; the parser then holds the text.
    EXPECT_FALSE(SetObjectFormulas(Add(series, "sin(x)*2"), 0, parser, parserY));
    EXPECT_EQ(parser.Text, "sin(x)*2");
    EXPECT_FALSE(SetObjectFormulas(Add(series, ""), 0, parser, parserY));
    EXPECT_FALSE(SetObjectFormulas(Add(series, " \t "), 0, parser, parserY));
}

// What is left after the dropped characters would build and draw another curve (x²+1 as x+1,
// |x| as x, х+1 with the Russian х as the line 1), or nothing at all without a word (жжж).
TEST(FormulaFaults, AFormulaThatLosesTypedCharactersIsAFaultEvenWhenTheRestBuilds) {
    TSeries series;
    TTreeParser parser, parserY;
    const char* const typed[] = {"x²+1", "|x|", "х+1", "жжж"};
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        TFunction& f = Add(series, text);
        EXPECT_TRUE(f.DropsTypedCharacters());
        const auto fault = SetObjectFormulas(f, 2, parser, parserY);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->Heading, std::string("«") + text + "»");
        EXPECT_EQ(fault->Message, DroppedCharacterMessage(text));
    }
    // A parametric curve: its y(t) counts too.
    TFunction& curve = AddCurve(series, "", "cos(t)", "sin(t)·2");
    const auto fault = SetObjectFormulas(curve, 0, parser, parserY);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->Heading, "y(t) = «sin(t)·2»");
}

TEST(FormulaFaults, AParametricCurveNamesItsCaptionAndTheFormulaThatFailed) {
    TSeries series;
    TTreeParser parser, parserY;
    const auto y =
        SetObjectFormulas(AddCurve(series, "Круг", "cos(t)", "sin(т)"), 0, parser, parserY);
    ASSERT_TRUE(y);
    EXPECT_EQ(y->Heading, "«Круг», y(t) = «sin(т)»");
    EXPECT_NE(y->Message.find("«т»"), std::string::npos);
    const auto x = SetObjectFormulas(AddCurve(series, "", "cos(t", "sin(t)"), 0, parser, parserY);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->Heading, "x(t) = «cos(t»");
    EXPECT_FALSE(SetObjectFormulas(AddCurve(series, "", "cos(t)", "sin(t)"), 0, parser, parserY));
}

TEST(FormulaFaults, TheMessageComesAgainForATextThatFailedBefore) {
    // A parser answers a text that failed before at once, without the message: a render after
    // the first, or a mouse move that read the formula, would lose the reason.
    TTreeParser parser;
    const std::string message = EngineMessage("x^");
    EXPECT_EQ(BuildMessage(parser, "x^"), message);
    EXPECT_EQ(BuildMessage(parser, "x^"), message);
    EXPECT_EQ(BuildMessage(parser, "x^2"), "");
    EXPECT_EQ(BuildMessage(parser, ""), "");
    // The parser's own handler stays its own.
    int handled = 0;
    parser.OnError = [&](TTreeCustomParser&, const Exception&) { ++handled; };
    EXPECT_EQ(BuildMessage(parser, "x^"), message);
    EXPECT_EQ(handled, 0);
    EXPECT_FALSE(parser.SetText("x+"));
    EXPECT_EQ(handled, 1);
    // Names the parser knows build; others do not.
    EXPECT_NE(BuildMessage(parser, "k*x"), "");
    parser.SetVariable("k", 2);
    EXPECT_EQ(BuildMessage(parser, "k*x"), "");
}

TEST(FormulaFaults, TextsOfTheMarkAndTheHintLine) {
    EXPECT_EQ(FaultsText({}), "");
    const TFormulaFault one{0, "«x**2»", "Ошибка\nподсказка"};
    EXPECT_EQ(FaultsText({one}),
              "Формула не строится, график не нарисован:\n«x**2»:\nОшибка\nподсказка");
    std::vector<TFormulaFault> many(MaxListedFaults + 3, one);
    const std::string text = FaultsText(many);
    EXPECT_EQ(text.rfind("\n\n… и ещё 3"), text.size() - std::string("\n\n… и ещё 3").size());
    EXPECT_EQ(OneLine("a:\r\n'\nb\rc"), "a: ' b c");
    // A huge formula is quoted only in part, cut between characters.
    TSeries series;
    TTreeParser parser, parserY;
    std::string huge = "(";
    for (int i = 0; i < 200; ++i)
        huge += "х+";
    const auto fault = SetObjectFormulas(Add(series, huge), 0, parser, parserY);
    ASSERT_TRUE(fault);
    EXPECT_LT(fault->Heading.size(), 200u);
    EXPECT_EQ(fault->Heading.substr(fault->Heading.size() - 5), "…»");
    EXPECT_TRUE(QString::fromStdString(fault->Heading).toStdString() == fault->Heading);
}

// Records the status tips that reach the graph's window, as the program's hint relay does.
class TStatusTips : public QObject {
public:
    QStringList Tips;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::StatusTip) Tips << static_cast<QStatusTipEvent*>(Event)->tip();
        return false;
    }
};

class WarningMarkTest : public testing::Test {
protected:
    void SetUp() override {
        ApplyMainGraphSettings(Graph);
        Graph.resize(500, 300);
        Graph.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Graph));
        App().installEventFilter(&Tips);
    }
    void TearDown() override {
        App().removeEventFilter(&Tips);
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); });
    }

    void Hover(QPoint P) {
        QMouseEvent move(QEvent::MouseMove, QPointF(P), QPointF(Graph.mapToGlobal(P)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Graph, &move);
    }
    // The tooltip the graph shows when the mouse rests at P, or "" for none.
    QString ToolTipAt(QPoint P) {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QHelpEvent help(QEvent::ToolTip, P, Graph.mapToGlobal(P));
        QApplication::sendEvent(&Graph, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    QPoint Mark() const { return QPoint(10, Graph.height() - 10); }

    TGraph Graph;
    TStatusTips Tips;
};

TEST_F(WarningMarkTest, TheRenderRemembersEachVisibleObjectThatDoesNotBuild) {
    TSeries& series = Graph.Series();
    Add(series, "sin(x)");
    Add(series, "x**2");
    Add(series, "ln(x", false); // hidden: not drawn, not named
    AddCurve(series, "Круг", "cos(t)", "sin(т)");
    Graph.Render();
    ASSERT_TRUE(Graph.FormulaError());
    const std::vector<TFormulaFault>& faults = Graph.FormulaFaults();
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].Index, 1);
    EXPECT_EQ(faults[0].Heading, "«x**2»");
    EXPECT_EQ(faults[1].Index, 3);
    EXPECT_EQ(faults[1].Heading, "«Круг», y(t) = «sin(т)»");
    // Rendered again with nothing changed: the reasons stay.
    Graph.Redraw();
    Graph.Render();
    ASSERT_EQ(Graph.FormulaFaults().size(), 2u);
    EXPECT_EQ(Graph.FormulaFaults()[0].Message, faults[0].Message);
    series.GetItem(1).SetFormula(0, "x^2");
    series.GetItem(3).SetVisible(false);
    Graph.Render();
    EXPECT_TRUE(Graph.FormulaFaults().empty());
    EXPECT_FALSE(Graph.FormulaError());
}

TEST_F(WarningMarkTest, AFormulaThatLosesTypedCharactersIsNotDrawnButNamed) {
    Add(Graph.Series(), "x²+1");
    Graph.Render();
    ASSERT_TRUE(Graph.FormulaError());
    ASSERT_EQ(Graph.FormulaFaults().size(), 1u);
    EXPECT_NE(Graph.FormulaFaults()[0].Message.find("«²»"), std::string::npos);
    const QImage picture = Graph.grab().toImage();
    Graph.Series().GetItem(0).SetFormula(0, "x^2+1");
    Graph.Render();
    EXPECT_FALSE(Graph.FormulaError());
    EXPECT_NE(Graph.grab().toImage(), picture); // the curve appears only now
}

TEST_F(WarningMarkTest, PointingAtTheMarkShowsWhyInTheTooltipAndTheHintLine) {
    Add(Graph.Series(), "sin(х)");
    Add(Graph.Series(), "2x");
    Graph.Paint();
    ASSERT_TRUE(Graph.FormulaError());
    const QString text = QString::fromStdString(FaultsText(Graph.FormulaFaults()));
    EXPECT_TRUE(text.contains(QStringLiteral("«sin(х)»")));
    EXPECT_TRUE(text.contains(QStringLiteral("«2x»")));

    EXPECT_EQ(ToolTipAt(Mark()), text);
    EXPECT_EQ(ToolTipAt(QPoint(100, 100)), QString()); // elsewhere on the graph: none
    Tips.Tips.clear();
    Hover(QPoint(100, 100));
    EXPECT_TRUE(Tips.Tips.isEmpty());
    Hover(Mark());
    Hover(Mark() + QPoint(1, 0)); // still on it: nothing sent again
    ASSERT_EQ(Tips.Tips.size(), 1);
    EXPECT_EQ(Tips.Tips[0], "|" + QString::fromStdString(OneLine(text.toStdString())));
    EXPECT_FALSE(Tips.Tips[0].contains('\n'));
    Hover(QPoint(100, 100)); // off the mark: the hint line is cleared
    ASSERT_EQ(Tips.Tips.size(), 2);
    EXPECT_EQ(Tips.Tips[1], QString());

    // No mark, no text: the formulas mended, or the strip hidden.
    Graph.Series().GetItem(0).SetFormula(0, "sin(x)");
    Graph.Series().GetItem(1).SetFormula(0, "2*x");
    Graph.Paint();
    EXPECT_EQ(ToolTipAt(Mark()), QString());
    Graph.Series().GetItem(1).SetFormula(0, "2x");
    Graph.SetShowCoords(false);
    Graph.Paint();
    ASSERT_TRUE(Graph.FormulaError());
    EXPECT_EQ(ToolTipAt(Mark()), QString());
}

} // namespace

int main(int argc, char** argv) {
    // Made and destroyed inside main: the tooltip's window goes with it.
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

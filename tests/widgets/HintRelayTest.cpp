#include "widgets/HintRelay.h"

#include "widgets/HintSink.h"
#include "widgets/HintText.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

// Readable texts in failure messages.
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

class TRecordingSink : public IHintSink {
public:
    void ShowLongHint(const QString& Text) override { Shown << Text; }
    QStringList Shown;
};

// A main window and a tool window of it, each with a control that carries a hint; the relay
// watches the application.
class HintRelay : public testing::Test {
protected:
    HintRelay() {
        Main.setGeometry(0, 0, 200, 100);
        ApplyHint(*MainButton, QStringLiteral("Главная|Кнопка главного окна"));
        Tool = new QWidget(&Main, Qt::Tool);
        auto* layout = new QVBoxLayout(Tool);
        ToolButton = new QPushButton(QStringLiteral("ИФ"), Tool);
        layout->addWidget(ToolButton);
        ApplyHint(*ToolButton, QStringLiteral("Short|Long"));
        Tool->move(300, 200); // beside the main window, not over its button
        Main.show();
        Tool->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Tool));
        QApplication::processEvents();
        Sink.Shown.clear(); // the pointer may have entered a control as the windows appeared
    }

    static void Enter(QWidget& Control) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), Control.mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(&Control, &enter);
    }
    static void Leave(QWidget& Control) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&Control, &leave);
    }

    TRecordingSink Sink;
    std::unique_ptr<THintRelay> Relay = std::make_unique<THintRelay>(*qApp, Sink);
    QWidget Main;
    QPushButton* MainButton = new QPushButton(QStringLiteral("СФ"), &Main);
    QWidget* Tool = nullptr;
    QPushButton* ToolButton = nullptr;
};

TEST_F(HintRelay, ToolWindowControlReachesTheSinkOnceAndKeepsItsShortTip) {
    EXPECT_EQ(ToolButton->toolTip(), QStringLiteral("Short"));
    Enter(*ToolButton);
    EXPECT_EQ(Sink.Shown, QStringList{QStringLiteral("Long")});
    Leave(*ToolButton);
    EXPECT_EQ(Sink.Shown, (QStringList{QStringLiteral("Long"), QString()}));
}

TEST_F(HintRelay, MainWindowControlAndMouseMove) {
    QTest::mouseMove(MainButton, QPoint(3, 3));
    // On a real display the pointer's move comes back from the server a little later.
    const QString expected = QStringLiteral("Кнопка главного окна");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Sink.Shown.contains(expected); }, 2000));
}

TEST_F(HintRelay, StatusTipWithBothPartsGivesTheLongPart) {
    ToolButton->setStatusTip(QStringLiteral("Кратко|Подробно"));
    Enter(*ToolButton);
    EXPECT_EQ(Sink.Shown, QStringList{QStringLiteral("Подробно")});
}

TEST_F(HintRelay, MenuItemsAndClosingTheMenu) {
    QMenu menu; // no parent: opened with popup(), as the picture menu is
    QAction* axis = menu.addAction(QStringLiteral("Оси"));
    ApplyHint(*axis, QStringLiteral("|Скрыть оси"));
    QAction* plain = menu.addAction(QStringLiteral("Без подсказки"));
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(axis);
    ASSERT_FALSE(Sink.Shown.isEmpty());
    EXPECT_EQ(Sink.Shown.last(), QStringLiteral("Скрыть оси"));
    menu.setActiveAction(plain);
    EXPECT_EQ(Sink.Shown.last(), QString());
    menu.setActiveAction(axis);
    menu.hide();
    EXPECT_EQ(Sink.Shown.last(), QString());
}

TEST_F(HintRelay, NothingReachesTheSinkOnceTheRelayIsGone) {
    Relay.reset();
    Enter(*ToolButton);
    EXPECT_TRUE(Sink.Shown.isEmpty());
}

} // namespace

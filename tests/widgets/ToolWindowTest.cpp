// The tool windows' title bar, tooltips and minimising with the main window, offscreen.
#include "widgets/ToolWindow.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Masking with Qt::WindowType_Mask isolates the window type, so Qt::Tool is compared alone while
// the hint bits are tested separately.
TEST(ToolWindow, TitleBarHasACloseButtonAndNoMaximise) {
    QWidget owner;
    TToolWindow tool(&owner);
    const Qt::WindowFlags flags = tool.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    // Without CustomizeWindowHint the window manager gets no hint and draws every button.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
}

TEST(ToolWindow, AMaximisedWindowReturnsToItsSize) {
    QWidget owner;
    TToolWindow tool(&owner);
    tool.setGeometry(100, 100, 160, 270);
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    // Both states are tried in turn. Each must fall back to no state and to the 160 x 270 set
    // before. The size check catches a window that reports a normal state but stays enlarged.
    for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        tool.setWindowState(state);
        EXPECT_TRUE(QTest::qWaitFor([&] { return tool.windowState() == Qt::WindowNoState; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return tool.size() == QSize(160, 270); }))
            << tool.width() << "x" << tool.height();
    }
}

TEST(ToolWindow, MinimisedAndRestoredWithTheOwner) {
    QWidget owner;
    owner.show();
    // Three windows of one owner cover the cases: one shown, one never shown, and one minimised on
    // its own before the owner is.
    TToolWindow shown(&owner), hidden(&owner), own(&owner);
    shown.show();
    own.show();
    own.setWindowState(Qt::WindowMinimized); // minimised by the user before
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));

    // The checks follow with no waiting, so the tool windows must change state within this call.
    owner.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(shown.isMinimized());
    // A tool window that was never shown must be neither shown nor marked minimised by the owner's
    // minimising.
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_FALSE(hidden.isMinimized());

    owner.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(shown.isMinimized());
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(hidden.isVisible());
    EXPECT_TRUE(own.isMinimized()); // the owner did not minimise it, so it stays

    owner.setWindowState(Qt::WindowMaximized); // other changes of the owner leave it alone
    EXPECT_FALSE(shown.isMinimized());
}

TEST(ToolWindow, TooltipsShowWhileAnotherWindowIsActive) {
    QWidget owner;
    owner.setAttribute(Qt::WA_AlwaysShowToolTips); // as the main window does
    owner.setGeometry(0, 0, 200, 100);
    owner.show();
    TToolWindow tool(&owner);
    tool.setGeometry(300, 0, 200, 100);
    auto* button = new QToolButton(&tool);
    button->setGeometry(10, 10, 60, 30);
    button->setToolTip(QStringLiteral("Подсказка"));
    tool.show();
    QWidget other;
    other.setGeometry(600, 0, 100, 100);
    other.show();
    other.activateWindow();
    // Another window holds the focus, so the tooltip must appear over an inactive tool window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(tool.isActiveWindow());

    QTest::mouseMove(button, QPoint(20, 15));
    // Two moves inside the button give it hover movement. The tooltip is then awaited for up to
    // 3000 ms.
    QTest::mouseMove(button, QPoint(22, 16));
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Подсказка"));
    // All tests share one application object, so the tooltip is hidden to keep it from showing in
    // later tests.
    QToolTip::hideText();
}

} // namespace

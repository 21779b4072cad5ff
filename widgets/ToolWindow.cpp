/*
 * Ties a tool window to its owner. The constructor installs an event filter on the owner so that
 * the window is minimised and restored with it. closeEvent turns the user's closes into
 * CloseRequested, and changeEvent takes back any maximising.
 */
#include "widgets/ToolWindow.h"

#include <QCloseEvent>
#include <QTimer>

TToolWindow::TToolWindow(QWidget* Owner)
    : QWidget(Owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Owner(Owner) {
    setAttribute(Qt::WA_AlwaysShowToolTips);
    if (Owner) Owner->installEventFilter(this);
}

void TToolWindow::closeEvent(QCloseEvent* Event) {
    // Only closes coming from the window system are spontaneous; close() called by the program
    // goes through.
    if (Event->spontaneous()) {
        Event->ignore();
        emit CloseRequested();
    } else {
        Event->accept();
    }
}

bool TToolWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Owner && Event->type() == QEvent::WindowStateChange) {
        if (Owner->isMinimized()) {
            if (isVisible() && !isMinimized()) {
                // The flag marks that this filter did the minimising, so a window the user
                // minimised on its own stays minimised when the owner is restored.
                MinimizedWithOwner = true;
                setWindowState(windowState() | Qt::WindowMinimized);
            }
        } else if (MinimizedWithOwner) {
            MinimizedWithOwner = false;
            setWindowState(windowState() & ~Qt::WindowMinimized);
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TToolWindow::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() != QEvent::WindowStateChange) return;
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    // After the window manager's change is through, so that it sees the one back.
    QTimer::singleShot(0, this, [this] {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    });
}

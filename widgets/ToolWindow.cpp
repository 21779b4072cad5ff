#include "widgets/ToolWindow.h"

#include <QCloseEvent>

TToolWindow::TToolWindow(QWidget* Owner) : QWidget(Owner, Qt::Tool) {}

void TToolWindow::closeEvent(QCloseEvent* Event) {
    if (Event->spontaneous()) {
        Event->ignore();
        emit CloseRequested();
    } else {
        Event->accept();
    }
}

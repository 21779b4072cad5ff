/*
 * Relays status tips from any widget, and the hovered actions of menus, to one hint sink as the
 * long part of the hint. It does this through an event filter on the whole application.
 */
#include "widgets/HintRelay.h"

#include "widgets/HintSink.h"
#include "widgets/HintText.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusTipEvent>

THintRelay::THintRelay(QApplication& App, IHintSink& Sink) : QObject(&App), FSink(Sink) {
    App.installEventFilter(this);
}

void THintRelay::Show(const QString& Text) noexcept {
    try {
        // Any exception from the sink is swallowed here, so the event filter and the menu signals
        // never see it.
        FSink.ShowLongHint(LongHint(Text));
    } catch (...) {
    }
}

void THintRelay::MenuHovered(QAction* Action) {
    Show(Action ? Action->statusTip() : QString());
}

void THintRelay::MenuHidden() {
    Show(QString());
}

bool THintRelay::eventFilter(QObject* Watched, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::StatusTip:
        if (Watched->isWidgetType()) {
            Show(static_cast<QStatusTipEvent*>(Event)->tip());
            // Returning true consumes the tip, so it does not also travel up to its window.
            return true;
        }
        break;
    case QEvent::Polish:
        if (auto* menu = qobject_cast<QMenu*>(Watched)) {
            // Each menu is hooked when it is polished, and UniqueConnection keeps a repeated
            // polish from connecting twice.
            connect(menu, &QMenu::hovered, this, &THintRelay::MenuHovered, Qt::UniqueConnection);
            connect(menu, &QMenu::aboutToHide, this, &THintRelay::MenuHidden, Qt::UniqueConnection);
        }
        break;
    default:
        break;
    }
    return false;
}

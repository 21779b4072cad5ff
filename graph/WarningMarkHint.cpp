/*
 * Explains the warning mark on the graph's coordinates strip through an event filter on the graph.
 * Each mouse move asks TextAt for the faults text under the pointer and sends it, flattened to one
 * line, as a status tip. SendStatusTip remembers the last text so only changes are sent, and
 * leaving the graph clears it. A tooltip request over the mark shows the full text instead.
 */
#include "graph/WarningMarkHint.h"

#include "graph/FormulaFaults.h"
#include "graph/Graph.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolTip>

// Both corners are inclusive, so a control 300 pixels high gets columns 1 … 16 and rows 282 … 298.
QRect WarningMarkArea(QSize Control) {
    // From the control's left frame to the strip's texts, the strip's rows inside its frame.
    return QRect(QPoint(1, Control.height() - 18), QPoint(16, Control.height() - 2));
}

TWarningMarkHint::TWarningMarkHint(TGraph& Graph) : QObject(&Graph), Graph(Graph) {
    Graph.installEventFilter(this);
}

QString TWarningMarkHint::TextAt(QPoint Position) const {
    if (!Graph.ShowCoords() || Graph.FormulaFaults().empty()) return {};
    if (!WarningMarkArea(Graph.size()).contains(Position)) return {};
    return QString::fromStdString(FaultsText(Graph.FormulaFaults()));
}

void TWarningMarkHint::SendStatusTip(const QString& Text) {
    // Repeated moves inside the mark, or outside it, send nothing new.
    if (Text == Sent) return;
    Sent = Text;
    QStatusTipEvent tip(Text.isEmpty() ? QString() : QStringLiteral("|") + Text);
    QCoreApplication::sendEvent(&Graph, &tip);
}

bool TWarningMarkHint::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != &Graph) return false;
    switch (Event->type()) {
    case QEvent::MouseMove: {
        const QString text = TextAt(static_cast<QMouseEvent*>(Event)->position().toPoint());
        SendStatusTip(QString::fromStdString(OneLine(text.toStdString())));
        break;
    }
    case QEvent::Leave:
        SendStatusTip(QString());
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(Event);
        const QString text = TextAt(help->pos());
        if (text.isEmpty()) break;
        QToolTip::showText(help->globalPos(), text, &Graph, WarningMarkArea(Graph.size()));
        // Consumed only when a text is shown; elsewhere the graph handles its tooltip as usual.
        return true;
    }
    default:
        break;
    }
    return false;
}

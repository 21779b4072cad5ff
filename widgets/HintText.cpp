/*
 * Splits "Short|Long" hints at the first bar and applies the parts as the tooltip and status tip
 * of widgets and actions.
 */
#include "widgets/HintText.h"

#include <QAction>
#include <QWidget>

QString ShortHint(const QString& Hint) {
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    // For example, "Open|Opens a file" gives "Open" here and "Opens a file" from LongHint.
    return bar < 0 ? Hint : Hint.left(bar);
}

QString LongHint(const QString& Hint) {
    const qsizetype bar = Hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? Hint : Hint.mid(bar + 1);
}

void ApplyHint(QWidget& Control, const QString& Hint, bool ShowTip) {
    Control.setToolTip(ShowTip ? ShortHint(Hint) : QString());
    Control.setStatusTip(LongHint(Hint));
}

void ApplyHint(QAction& Action, const QString& Hint, bool ShowTip) {
    QString tip = ShowTip ? ShortHint(Hint) : QString();
    // The shortcut is appended only to a non-empty tip, so a tip never shows a shortcut alone.
    if (!tip.isEmpty() && !Action.shortcut().isEmpty())
        tip += QStringLiteral(" (%1)").arg(Action.shortcut().toString(QKeySequence::NativeText));
    Action.setToolTip(tip);
    Action.setStatusTip(LongHint(Hint));
}

// The warning mark explains itself: hovering it shows why formulas do not build.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class TGraph;

// Where the warning mark may be pointed at on a control of size Control: the strip's cell left
// of its texts, around the 13 × 13 mark drawn at (4, H − 16).
QRect WarningMarkArea(QSize Control);

// Watches the graph it is made for (and is owned by it). While the last render found formulas
// that do not build and the coordinates strip is shown, pointing at the mark shows the graph's
// FaultsText as a tooltip and, on one line, as the graph's status tip ("|" + text, so that
// the hint line shows all of it); leaving the mark clears the status tip.
class TWarningMarkHint : public QObject {
public:
    explicit TWarningMarkHint(TGraph& Graph);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The text of the mark at Position, or "" where no mark is pointed at.
    QString TextAt(QPoint Position) const;
    void SendStatusTip(const QString& Text);

    TGraph& Graph;
    QString Sent; // the status tip sent last ("" when none is shown)
};

// The small floating window of the function hint: the cursor's world coordinates and the
// formula under the cursor with its colour.
#pragma once

#include "platform/qt/SystemColors.h"

#include <QImage>
#include <QString>
#include <QWidget>

class TGHintForm : public QWidget {
public:
    // A frameless window that stays on top and never takes the focus or the mouse; Owner (the
    // graph) owns it. 80 × 50 pixels.
    explicit TGHintForm(QWidget* Owner);

    // What RenderHint shows: the function's colour and formula (only when ShowFunc), and the
    // two coordinate texts.
    TCanvasColor FuncColor = 0;
    QString FuncText;
    QString XText;
    QString YText;
    bool ShowFunc = false;

    // Draws the hint into Buffer; the window shows Buffer's top-left corner at its own size.
    void RenderHint();

    const QImage& Picture() const { return Buffer; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // 320 × 240 pixels, of which only the top-left part of the window's size is used.
    QImage Buffer;
};

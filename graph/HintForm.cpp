#include "graph/HintForm.h"

#include "platform/qt/Canvas.h"

#include <QPaintEvent>
#include <QPainter>

TGHintForm::TGHintForm(QWidget* Owner)
    : QWidget(Owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Buffer(320, 240, QImage::Format_RGB32) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    Buffer.fill(CanvasRgb(clBtnFace));
    resize(80, 50);
}

void TGHintForm::RenderHint() {
    const int W = width();
    const int H = height();
    TCanvas canvas(Buffer);
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect(MakeRect(1, 1, W - 1, H - 1));
    canvas.SetPenStyle(psSolid);
    canvas.SetPenMode(pmCopy);
    canvas.SetPenColor(clBtnHighlight);
    canvas.MoveTo(0, H - 1);
    canvas.LineTo(0, 0);
    canvas.LineTo(W, 0);
    canvas.SetPenColor(clBtnShadow);
    canvas.MoveTo(0, H - 1);
    canvas.LineTo(W - 1, H - 1);
    canvas.LineTo(W - 1, 0);

    // A small sans-serif face, 11 pixels high like the toolkit's default form font; on Linux
    // fontconfig picks the system's sans face, whose points and colons stay visible unsmoothed.
    TFont font;
    font.Name = QStringLiteral("Verdana");
    font.PixelHeight = 11;
    font.Color = 0;
    canvas.SetFont(font);
    canvas.TextOut(2, 2, QStringLiteral("X:"));
    canvas.TextOut(2, 17, QStringLiteral("Y:"));
    canvas.TextOut(75 - canvas.TextWidth(XText), 2, XText);
    canvas.TextOut(75 - canvas.TextWidth(YText), 17, YText);
    if (ShowFunc) {
        // A long formula is right-aligned and loses its start under the swatch's edge.
        canvas.TextRect(MakeRect(13, 31, W - 2, H - 2), 75 - canvas.TextWidth(FuncText), 32,
                        FuncText);
        canvas.SetPenColor(0);
        canvas.SetBrushColor(FuncColor);
        canvas.Rectangle(MakeRect(3, 31, 11, H - 2));
    }
}

void TGHintForm::paintEvent(QPaintEvent* Event) {
    QPainter painter(this);
    const QRect area = Event->rect();
    painter.drawImage(area, Buffer, area);
}

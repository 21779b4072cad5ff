/*
 * Draws a one-pixel frame around a rectangle whose edges are inclusive, then shrinks the rectangle
 * so that later drawing stays inside the frame. Single frames go through Canvas.Rectangle, and
 * bevels through two L-shaped polylines.
 */
#include "graph/Borders.h"

namespace {

// Light above and left, dark below and right (a raised frame); swapped for a lowered one.
void DrawBevel(TCanvas& Canvas, const TRect& R, TCanvasColor TopLeft, TCanvasColor BottomRight) {
    Canvas.SetPenColor(TopLeft);
    Canvas.MoveTo(R.Left, R.Bottom - 1);
    Canvas.LineTo(R.Left, R.Top);
    // The end pixel of a line is left out, so the line runs to Right + 1 to reach the top-right
    // corner pixel.
    Canvas.LineTo(R.Right + 1, R.Top);
    Canvas.SetPenColor(BottomRight);
    Canvas.MoveTo(R.Left, R.Bottom);
    Canvas.LineTo(R.Right, R.Bottom);
    Canvas.LineTo(R.Right, R.Top);
}

} // namespace

void DrawBorder(TCanvas& Canvas, TBorderStyle Style, TColor Color, TRect& R) {
    Canvas.SetPenStyle(psSolid);
    Canvas.SetPenMode(pmCopy);
    switch (Style) {
    case bstNone:
        return;
    case bstSingle:
        Canvas.SetPenColor(Color);
        Canvas.Rectangle(MakeRect(R.Left, R.Top, R.Right + 1, R.Bottom + 1));
        break;
    case bstRaised:
        DrawBevel(Canvas, R, clBtnHighlight, clBtnShadow);
        break;
    case bstLowered:
        DrawBevel(Canvas, R, clBtnShadow, clBtnHighlight);
        break;
    }
    R = MakeRect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
}

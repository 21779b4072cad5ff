// What the mouse code shows over the graph's picture: the rubber-band frame and the texts of the
// coordinates strip. Painted over the copied picture, never into it, so taking either away
// shows the picture as it was.
#pragma once

#include "graph/model/Color.h"
#include "platform/qt/PixelRect.h"

class TCanvas;

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>

// The texts of the coordinates strip.
struct TCoordsStrip {
    QString Coords;           // "(x; y)"
    bool HasFunction = false; // a function lies under the cursor
    QString Name;             // its name, already cut to the strip's length
    TColor Color = clBlack;   // its colour
    QString Mark;             // the special point marked under the cursor, or empty
    TColor Background = clFormBg;
    QPoint Pixel;       // where on the graph the texts were read
    qint64 Picture = 0; // the cache key of the graph's picture they were read from
};

// A child covering the whole graph, transparent for the mouse.
class TGraphOverlay : public QWidget {
public:
    // Renew is asked before a shown strip is painted: it reads the texts again when the graph's
    // picture changed since they were read (view, series, parameters, colours) and returns
    // false when no strip is to be shown any more, which blanks it.
    using TStripRenew = std::function<bool(TCoordsStrip& Strip)>;
    TGraphOverlay(QWidget& Graph, TStripRenew Renew);

    // The dotted frame inverting the picture under it, around the pixels (X1, Y1) … (X2, Y2)
    // given in any order, both corners included.
    void ShowSelection(int X1, int Y1, int X2, int Y2);
    void HideSelection();
    bool SelectionShown() const { return FSelectionShown; }
    // The frame as drawn: smaller corner included, larger corner plus one excluded.
    const TRect& SelectionFrame() const { return FFrame; }

    void ShowStrip(const TCoordsStrip& Strip);
    void HideStrip();
    bool StripShown() const { return FStripShown; }
    const TCoordsStrip& Strip() const { return FStrip; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    // Follows the graph's size.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // The coordinates, the separator and the function's name and swatch.
    void DrawCoordsAndName(TCanvas& canvas, int W, int H, int textTop);
    void UpdateFrame();
    void UpdateStrip();

    bool FSelectionShown = false;
    TRect FFrame;
    bool FStripShown = false;
    TCoordsStrip FStrip;
    TStripRenew Renew;
};

// What the mouse code shows over the graph's picture: the rubber-band frame and the texts of the
// coordinates strip. Painted over the copied picture, never into it, so taking either away
// shows the picture as it was.
#pragma once

#include "graph/ViewRect.h"
#include "graph/model/Color.h"
#include "platform/qt/PixelRect.h"

#include <QString>
#include <QWidget>
#include <functional>

// The texts of the coordinates strip.
struct TCoordsStrip {
    QString Coords;           // "(x; y)"
    bool HasFunction = false; // a function lies under the cursor
    QString Name;             // its name, already cut to the strip's length
    TColor Color = clBlack;   // its colour
    TColor Background = clFormBg;
    TViewRect View; // the view the coordinates were read in
};

// A child covering the whole graph, transparent for the mouse.
class TGraphOverlay : public QWidget {
public:
    // StripCurrent tells whether a strip still fits the graph (the same view, background and
    // strip setting); one that does not is not shown, as the graph's repaint after such a
    // change blanks the strip.
    using TStripCheck = std::function<bool(const TCoordsStrip& Strip)>;
    TGraphOverlay(QWidget& Graph, TStripCheck StripCurrent);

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
    void UpdateFrame();
    void UpdateStrip();

    bool FSelectionShown = false;
    TRect FFrame;
    bool FStripShown = false;
    TCoordsStrip FStrip;
    TStripCheck StripCurrent;
};

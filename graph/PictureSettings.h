// The picture settings: everything that decides how the graph draws its picture (frames,
// colours, grid, axis numbers and the drawing options of the picture menu), one value.
#pragma once

#include "graph/GraphTypes.h"
#include "graph/model/Color.h"
#include "platform/qt/Font.h"

#include <cstdint>

struct TPictureSettings {
    TBorderStyle BorderStyle = bstSingle; // the outer frame
    TBorderStyle GraphBorder = bstSingle; // the frame of the plot area
    TColor ColorAxis = clBlack;
    TColor ColorBg = clFormBg;
    TColor ColorBorder = clBlack;
    TColor ColorGrid = clSilver;
    TFont FontNumb = MakeFontPoints(QStringLiteral("MS Serif"), 10, clBlack);
    TGridStyles GridStyle = AllGridStyles;
    bool NumbHoriz = true;   // numbers below the plot area
    bool NumbVert = true;    // numbers left of the plot area
    bool ShowCoords = true;  // the coordinates strip at the bottom
    uint8_t FracPartLen = 0; // axis numbers show FracPartLen + 1 decimals
    // The axis numbers take as many decimals as the grid steps need (one to nine) instead of
    // FracPartLen + 1, and the left margin follows.
    bool AutoFracPart = false;
    // Marks at the roots, extrema and intersections of the visible functions.
    bool ShowSpecialPoints = false;
    // Curves are not joined across poles and jumps, and run on to the edges of their domains.
    bool ShowBreaks = false;
    // Curves drawn antialiased, on the screen and in the raster export.
    bool Antialiasing = false;

    friend bool operator==(const TPictureSettings&, const TPictureSettings&) = default;
};

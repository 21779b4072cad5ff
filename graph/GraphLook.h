// The settings that decide how the graph looks: frames, colours, grid, axis numbers.
#pragma once

#include "graph/GraphTypes.h"
#include "graph/model/Color.h"
#include "platform/qt/Font.h"

#include <cstdint>

struct TGraphLook {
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
};

// The enumerations of the graph control: frame styles, grid parts, mouse actions.
#pragma once

#include <cstdint>

// Style of the outer frame and of the plot-area frame.
enum TBorderStyle : uint8_t { bstNone, bstSingle, bstRaised, bstLowered };

// gsXAxis: the line y = 0; gsYAxis: the line x = 0; gsXGrid: horizontal grid lines;
// gsYGrid: vertical grid lines.
enum TGridStyle : uint8_t { gsXAxis, gsYAxis, gsXGrid, gsYGrid };

// A set of grid parts in one byte: bit 1 << style for each member (gsXAxis 1 … gsYGrid 8).
struct TGridStyles {
    uint8_t Bits = 15;

    bool Contains(TGridStyle style) const { return (Bits >> style) & 1; }
    bool Empty() const { return (Bits & 15) == 0; }

    friend bool operator==(const TGridStyles&, const TGridStyles&) = default;
};

inline constexpr TGridStyles AllGridStyles{15};

// Which button or held key starts a mouse action: maRight the right button; maShift, maCtrl
// and maAlt the left button with that key held; maNone never.
enum TMouseAction : uint8_t { maNone, maRight, maShift, maCtrl, maAlt };

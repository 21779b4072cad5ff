// The arithmetic of the check-box list: item values, the parts of an item, the hit square of
// its check box, the check mark, and which item lies where. No Qt.
#pragma once

#include "graph/model/Color.h"
#include "platform/qt/PixelRect.h"

#include <array>
#include <cstdint>

// An item value: the colour in bits 0 to 25, the visibility (the check box) in bit 26.
inline constexpr uint32_t ivColorMask = 0x3FFFFFF;
inline constexpr uint32_t ivVisible = 0x4000000;

constexpr uint32_t ItemValueOf(TColor Color, bool Visible) {
    return (Color & ivColorMask) | (Visible ? ivVisible : 0u);
}
constexpr TColor ItemColor(uint32_t Value) {
    return Value & ivColorMask;
}
constexpr bool ItemVisible(uint32_t Value) {
    return (Value & ivVisible) != 0;
}

// The check box stands (ItemHeight − 13) div 2 below the top of the drawn item.
constexpr int CheckBoxOffset(int ItemHeight) {
    return (ItemHeight - 13) / 2;
}

// The drawn part of an item: the item rectangle less one pixel at the top and bottom and two
// at the left and right (the outer pixel is the item's frame in the list's colour).
TRect ItemInnerRect(const TRect& Item);

// The parts of a drawn item (Inner from ItemInnerRect). With check boxes: the 11 × 11 box at
// Inner.Left + 1, Offset below Inner.Top; the 11-pixel colour swatch at Inner.Left + 17 with the
// box's top and bottom; the text from Inner.Left + 33 to the right edge over the whole height.
// Without check boxes the swatch moves to Inner.Left + 1 and the text to Inner.Left + 17.
struct TItemParts {
    TRect CheckBox; // empty without check boxes
    TRect Swatch;
    TRect Text;
};
TItemParts ItemParts(const TRect& Inner, int ItemHeight, bool CheckBoxes);

// Where a press toggles the check box of the item whose (whole) rectangle is Item: from
// Item.Left + 1 to Item.Left + Item height, one pixel in from the top and the bottom.
TRect HitSquare(const TRect& Item);

// The check mark in a box with top-left corner (L, T): six segments, each drawn from its first
// point up to, not including, its second.
struct TSegment {
    int X0, Y0, X1, Y1;
};
std::array<TSegment, 6> CheckMarkSegments(int L, int T);

// The items of a list whose client area is ClientWidth × ClientHeight, showing Count items of
// ItemHeight pixels from TopIndex on.
struct TListGeometry {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int ItemHeight = 16;
    int TopIndex = 0;
    int Count = 0;

    // Items wholly inside the client area (at least one when the area is not empty).
    int PageSize() const;
    // The largest top index that still fills the client area.
    int MaxTopIndex() const;
    // The rectangle of item Index in client coordinates (above or below the area when not
    // shown); for Index = Count the rectangle under the last item; otherwise empty.
    TRect ItemRect(int Index) const;
    // The first shown item whose rectangle holds (X, Y); -1 outside the client area; when no
    // item holds the point, -1 if Exact, else Count.
    int ItemAtPos(int X, int Y, bool Exact) const;
    // The top index that shows item Index, changing the current one as little as possible.
    int TopIndexShowing(int Index) const;
};

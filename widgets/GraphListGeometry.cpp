/*
 * This is pixel arithmetic for the check-box list. It gives the parts of each drawn line, the
 * square a press must hit to toggle, and the strokes of the check mark. TListGeometry maps between
 * item indexes, the scroll position and client coordinates, and TCustomListBox2 rebuilds it from
 * its current state for each query.
 */
#include "widgets/GraphListGeometry.h"

#include <algorithm>

TRect ItemInnerRect(const TRect& Item) {
    return MakeRect(Item.Left + 2, Item.Top + 1, Item.Right - 2, Item.Bottom - 1);
}

TItemParts ItemParts(const TRect& Inner, int ItemHeight, bool CheckBoxes) {
    TItemParts parts;
    // With a 16-pixel item the offset is (16 − 13) / 2 = 1.
    const int top = Inner.Top + CheckBoxOffset(ItemHeight);
    int next = Inner.Left + 1;
    if (CheckBoxes) {
        parts.CheckBox = MakeRect(next, top, next + 11, top + 11);
        // For example, with Inner.Left 2 the box spans 3 to 14, the swatch starts at 19 and the
        // text at 35.
        next = parts.CheckBox.Right + 5;
    }
    parts.Swatch = MakeRect(next, top, next + 11, top + 11);
    parts.Text = MakeRect(parts.Swatch.Right + 5, Inner.Top, Inner.Right, Inner.Bottom);
    return parts;
}

TRect HitSquare(const TRect& Item) {
    return MakeRect(Item.Left + 1, Item.Top + 1, Item.Left + Item.Height(), Item.Bottom - 1);
}

std::array<TSegment, 6> CheckMarkSegments(int L, int T) {
    return {{{L + 2, T + 4, L + 6, T + 8},
             {L + 2, T + 5, L + 5, T + 8},
             {L + 2, T + 6, L + 5, T + 9},
             {L + 8, T + 2, L + 4, T + 6},
             {L + 8, T + 3, L + 4, T + 7},
             {L + 8, T + 4, L + 5, T + 7}}};
}

int TListGeometry::PageSize() const {
    if (ItemHeight <= 0 || ClientHeight <= 0) return 1;
    // For example, a ClientHeight of 93 with items of 16 gives 5 whole items; a partly shown sixth
    // is not counted.
    return std::max(1, ClientHeight / ItemHeight);
}

int TListGeometry::MaxTopIndex() const {
    // With 12 items and a page of 5, the top index can go up to 7.
    return std::max(0, Count - PageSize());
}

TRect TListGeometry::ItemRect(int Index) const {
    if (Index < 0 || Index > Count) return TRect{};
    const int top = (Index - TopIndex) * ItemHeight;
    return MakeRect(0, top, ClientWidth, top + ItemHeight);
}

int TListGeometry::ItemAtPos(int X, int Y, bool Exact) const {
    if (X < 0 || Y < 0 || X >= ClientWidth || Y >= ClientHeight) return -1;
    if (ItemHeight > 0) {
        // For example, Y 40 with items of 16 and TopIndex 3 gives item 3 + 2 = 5.
        const int index = TopIndex + Y / ItemHeight;
        if (index >= 0 && index < Count) return index;
    }
    return Exact ? -1 : Count;
}

int TListGeometry::TopIndexShowing(int Index) const {
    if (Index < 0 || Index >= Count) return std::clamp(TopIndex, 0, MaxTopIndex());
    // With top 0, a page of 5 and Index 7, the view scrolls to top 3, so item 7 is the last one
    // shown.
    int top = TopIndex;
    if (Index < top)
        top = Index;
    else if (Index >= top + PageSize())
        top = Index - PageSize() + 1;
    return std::clamp(top, 0, MaxTopIndex());
}

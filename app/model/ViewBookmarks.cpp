/*
 * Maps hot-key identifiers to commands and keeps ten view rectangles that all start as the first
 * view. Out-of-range slots are ignored on store and answered with the first view on recall.
 */
#include "app/model/ViewBookmarks.h"

namespace {

const TViewRect FirstView = MakeViewRect(-10, -10, 10, 10);

} // namespace

std::optional<THotKey> DecodeHotKey(int Id) {
    // For example, Id 13 falls in the store range and gives a store into slot 3.
    if (Id >= hkRecall0 && Id < hkRecall0 + 10) return THotKey{hkkRecall, Id - hkRecall0};
    if (Id >= hkStore0 && Id < hkStore0 + 10) return THotKey{hkkStore, Id - hkStore0};
    if (Id == hkToggleTools) return THotKey{hkkToggleTools, 0};
    return std::nullopt;
}

TViewBookmarks::TViewBookmarks() {
    Slots.fill(FirstView);
}

void TViewBookmarks::Store(int Slot, const TViewRect& View) {
    if (Slot >= 0 && Slot < static_cast<int>(Slots.size())) Slots[static_cast<size_t>(Slot)] = View;
}

TViewRect TViewBookmarks::Recall(int Slot) const {
    if (Slot < 0 || Slot >= static_cast<int>(Slots.size())) return FirstView;
    return Slots[static_cast<size_t>(Slot)];
}

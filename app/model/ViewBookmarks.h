// Ten view bookmarks and the hot-key commands that store and recall them.
#pragma once

#include "graph/ViewRect.h"

#include <array>
#include <optional>

// The hot keys of the main window by our own identifiers: Ctrl+digit recalls the bookmark of
// that digit, Ctrl+Shift+digit stores the view in it, Ctrl+Tab hides or restores the tool windows.
enum THotKeyCommand { hkRecall0 = 0, hkStore0 = 10, hkToggleTools = 20, hkCount = 21 };

enum THotKeyKind { hkkRecall, hkkStore, hkkToggleTools };

struct THotKey {
    THotKeyKind Kind;
    int Slot; // 0 … 9 for bookmarks, 0 for Ctrl+Tab
};

// The command of an identifier; none for an identifier outside 0 … 20.
std::optional<THotKey> DecodeHotKey(int Id);

// Every slot starts as the graph's own first view, x and y from -10 to 10. Copies are exact to
// the bit: what is stored is what comes back.
class TViewBookmarks {
public:
    TViewBookmarks();
    // Slots outside 0 … 9 are ignored (Recall gives the first view).
    void Store(int Slot, const TViewRect& View);
    TViewRect Recall(int Slot) const;

private:
    std::array<TViewRect, 10> Slots;
};

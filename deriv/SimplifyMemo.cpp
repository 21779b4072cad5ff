/*
 * Keeps results in one map per whole-part flag. Each entry counts its text and result sizes plus
 * 64, and both maps are emptied when that total would pass the bound.
 */
#include "deriv/SimplifyMemo.h"

#include "deriv/DerivLimits.h"

const std::string* TSimplifyMemo::Find(std::string_view text, bool wholePart) const {
    const Map& map = Entries[wholePart ? 1 : 0];
    auto found = map.find(text);
    return found == map.end() ? nullptr : &found->second;
}

void TSimplifyMemo::Store(std::string_view text, bool wholePart, const std::string& result) {
    const size_t bytes = text.size() + result.size() + 64;
    if (bytes > MaxMemoBytes / 4) return; // one huge text would push everything else out
    if (StoredBytes + bytes > MaxMemoBytes) Clear();
    // A repeated key keeps the earlier result and adds nothing to the count.
    if (Entries[wholePart ? 1 : 0].emplace(std::string(text), result).second) StoredBytes += bytes;
}

void TSimplifyMemo::Clear() {
    Entries[0].clear();
    Entries[1].clear();
    StoredBytes = 0;
}

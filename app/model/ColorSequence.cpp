/*
 * Gives new functions colours from a 32-bit linear congruential seed, and picks the selection
 * after a deletion.
 */
#include "app/model/ColorSequence.h"

TColor TColorSequence::Next() {
    Seed = Seed * 134775813u + 1u;
    return static_cast<TColor>((static_cast<uint64_t>(Seed) * 16777216u) >> 32);
}

int SelectionAfterDelete(int I, int NewCount) {
    return I < NewCount ? I : I - 1;
}

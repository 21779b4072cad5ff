// The colours given to new functions, and the line selected after a deletion.
#pragma once

#include "graph/model/Color.h"

#include <cstdint>

// A linear congruential generator that starts from seed 0, so every run gives the same colours
// and the first one is black: 0, 526468, 14445996, 3398744, 4578859, …
class TColorSequence {
public:
    // Steps the seed (seed × 134775813 + 1 modulo 2^32), then returns the high 32 bits of
    // seed × 16777216, a colour from 0 to 16777215.
    TColor Next();

    uint32_t Seed = 0;
};

// The line to select after line I was deleted and NewCount lines remain: the same place, or
// the one above it when the deleted line was the last (-1 when the list became empty).
int SelectionAfterDelete(int I, int NewCount);

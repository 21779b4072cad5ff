// The order of keys that users see: the simplifier's terms and factors, the parameters.
#pragma once

#include <string_view>

// Negative, zero or positive as a sorts before, with or after b. Characters compare by class
// first (punctuation before digits before letters before anything above 127), within a class
// by code, letters without regard to case; a text sorts before every longer text that begins
// with it. Zero only for texts equal but for the case of their letters.
int CompareKeys(std::string_view a, std::string_view b);

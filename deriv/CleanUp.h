// Tidies a derivative text: zero terms and trailing factors 1 and 0 go.
#pragma once

#include <string>

// 1. Every signed term that is exactly 0 is deleted (right to left; a first term without a
// sign stays). 2. From the right end, through the top-level `*`, `/` and `^`, while the
// factors are single characters: a factor 1 goes with its operator; a factor 0 behind `*` that
// no `*`, `/` or `^` follows takes its whole term with it. 3. An empty text becomes "0"; a
// leading 0 goes before `-` (0-X is -X) and with a following `+` (0+X is X).
// Linear in the text's length.
void CleanUpText(std::string& text);

// The font files built into the library.
#pragma once

#include <cstddef>

struct TFontBytes {
    const unsigned char* Data;
    size_t Size;
};

// DejaVu Sans, written as "Verdancv.ttf".
TFontBytes SansFontBytes();
// DejaVu Serif, written as "Seriffcv.fon" (TrueType data under that name).
TFontBytes SerifFontBytes();

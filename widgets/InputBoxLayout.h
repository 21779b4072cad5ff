// The geometry of the one-line input box, computed from the average letter size of its font.
#pragma once

#include <cstdint>

// A * B / C computed in 64 bits and rounded to the nearest integer, halves away from zero.
// A C of 0, or a result beyond int, gives -1, as the system routine of the same name does.
int MulDiv(int A, int B, int C);

// A rectangle in client coordinates. A Width or Height of 0 leaves that size to the control.
struct TBoxRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    friend bool operator==(const TBoxRect&, const TBoxRect&) = default;
};

struct TInputBoxLayout {
    int ClientWidth = 0;
    int ClientHeight = 0;
    TBoxRect Prompt; // sized by its text
    TBoxRect Edit;   // its height is the edit's own
    TBoxRect OkButton;
    TBoxRect CancelButton;

    friend bool operator==(const TInputBoxLayout&, const TInputBoxLayout&) = default;
};

// The layout for letters averaging W pixels wide and H pixels high: horizontal sizes are in
// quarters of W, vertical ones in eighths of H.
TInputBoxLayout InputBoxLayout(int W, int H);

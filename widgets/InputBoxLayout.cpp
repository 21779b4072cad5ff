/*
 * Computes the input box geometry from the average letter size, turning quarters of the letter
 * width and eighths of its height into pixels with a rounding MulDiv.
 */
#include "widgets/InputBoxLayout.h"

int MulDiv(int A, int B, int C) {
    if (C == 0) return -1;
    const int64_t product = static_cast<int64_t>(A) * B;
    const int64_t divisor = C;
    int64_t quotient = product / divisor;
    const int64_t remainder = product % divisor;
    // Twice the remainder reaching the divisor is half a unit or more: away from zero.
    const int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    const int64_t magnitude = divisor < 0 ? -divisor : divisor;
    // For example, 7 × 1 / 2 gives quotient 3 and remainder 1; twice the remainder is 2, which
    // reaches the divisor 2, so the result is 4. With −7 the quotient −3 becomes −4.
    if (twice >= magnitude) quotient += (product < 0) != (divisor < 0) ? -1 : 1;
    if (quotient < INT32_MIN || quotient > INT32_MAX) return -1;
    return static_cast<int>(quotient);
}

TInputBoxLayout InputBoxLayout(int W, int H) {
    TInputBoxLayout layout;
    // With 7 × 13 letters, the width is 180 × 7 / 4 = 315 and the height 63 × 13 / 8 rounds to
    // 102.
    layout.ClientWidth = MulDiv(180, W, 4);
    layout.ClientHeight = MulDiv(63, H, 8);
    layout.Prompt = {MulDiv(8, W, 4), MulDiv(8, H, 8), 0, 0};
    layout.Edit = {layout.Prompt.Left, MulDiv(19, H, 8), MulDiv(164, W, 4), 0};
    const int buttonTop = MulDiv(41, H, 8);
    const int buttonWidth = MulDiv(50, W, 4);
    const int buttonHeight = MulDiv(14, H, 8);
    layout.OkButton = {MulDiv(38, W, 4), buttonTop, buttonWidth, buttonHeight};
    layout.CancelButton = {MulDiv(92, W, 4), buttonTop, buttonWidth, buttonHeight};
    return layout;
}

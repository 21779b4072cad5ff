// Colours as 32-bit values 0x00BBGGRR (red in the low byte), as stored in list files.
#pragma once

#include <cstdint>

using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clWhite = 0xFFFFFF;

// The background of every window of the program (14739688).
inline constexpr TColor clFormBg = 0xE0E8E8;

// The red, green and blue parts of a colour, each 0 to 255.
constexpr int ColorRed(TColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int ColorGreen(TColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int ColorBlue(TColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

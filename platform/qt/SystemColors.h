// Colour values as the program stores them (0x00BBGGRR) and the system colours of controls.
#pragma once

#include <QColor>
#include <cstdint>

// A colour value: 0x00BBGGRR, or 0x80000000 plus the index of a system colour below.
using TCanvasColor = std::uint32_t;

inline constexpr TCanvasColor clBtnFace = 0x8000000F;
inline constexpr TCanvasColor clBtnShadow = 0x80000010;
inline constexpr TCanvasColor clBtnHighlight = 0x80000014;

// The opaque Qt colour of a colour value. System colours come from the application's palette
// (button face, dark and light roles); without an application, from the classic grey scheme.
QRgb CanvasRgb(TCanvasColor color);

// The colour value of an opaque Qt colour (the inverse of CanvasRgb for plain colours).
TCanvasColor ColorValueOf(QRgb rgb);

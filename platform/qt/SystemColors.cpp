/*
 * Converts stored colour values to opaque Qt colours and back. A value whose top byte is 0x80
 * names a system colour, taken from the application palette or, without one, from fixed greys;
 * clBtnFace and every other index fall to the button face.
 */
#include "platform/qt/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr TCanvasColor SystemFlag = 0x80000000;

QRgb ClassicSystemRgb(TCanvasColor color) {
    switch (color) {
    case clBtnHighlight:
        return qRgb(255, 255, 255);
    case clBtnShadow:
        return qRgb(128, 128, 128);
    default:
        return qRgb(192, 192, 192);
    }
}

} // namespace

QRgb CanvasRgb(TCanvasColor color) {
    // Any other top byte, such as 0x01, takes the plain path and is dropped.
    if ((color & 0xFF000000) == SystemFlag) {
        if (!qGuiApp) return ClassicSystemRgb(color);
        const QPalette palette = QGuiApplication::palette();
        switch (color) {
        case clBtnHighlight:
            return palette.color(QPalette::Active, QPalette::Light).rgb();
        case clBtnShadow:
            return palette.color(QPalette::Active, QPalette::Dark).rgb();
        default:
            return palette.color(QPalette::Active, QPalette::Button).rgb();
        }
    }
    // For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

TCanvasColor ColorValueOf(QRgb rgb) {
    return static_cast<TCanvasColor>(qRed(rgb)) | (static_cast<TCanvasColor>(qGreen(rgb)) << 8) |
           (static_cast<TCanvasColor>(qBlue(rgb)) << 16);
}

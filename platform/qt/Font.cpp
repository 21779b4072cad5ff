#include "platform/qt/Font.h"

QFont TFont::QtFont() const {
    QFont font(Name);
    font.setStyleHint(Name.contains(QLatin1String("Serif")) ? QFont::Serif : QFont::SansSerif,
                      QFont::NoAntialias);
    font.setPixelSize(PixelHeight > 0 ? PixelHeight : 1);
    font.setBold(Bold);
    font.setKerning(false);
    return font;
}

TFont MakeFontPoints(const QString& name, int points, TCanvasColor color) {
    TFont font;
    font.Name = name;
    font.PixelHeight = (points * 96 + 36) / 72;
    font.Color = color;
    return font;
}

/*
 * Builds the Qt font for a TFont: fixed pixel height, no antialiasing or kerning, and a serif or
 * sans fallback guessed from the family name.
 */
#include "platform/qt/Font.h"

QFont::StyleHint TFont::StyleHint(const QString& Name) {
    // "MS Sans Serif" names a sans face although it contains "Serif".
    const bool serif = Name.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
                       !Name.contains(QLatin1String("Sans"), Qt::CaseInsensitive);
    return serif ? QFont::Serif : QFont::SansSerif;
}

QFont TFont::QtFont() const {
    QFont font(Name);
    font.setStyleHint(StyleHint(Name), QFont::NoAntialias);
    font.setPixelSize(PixelHeight > 0 ? PixelHeight : 1);
    font.setBold(Bold);
    font.setKerning(false);
    return font;
}

TFont MakeFontPoints(const QString& name, int points, TCanvasColor color) {
    TFont font;
    font.Name = name;
    // Nearest pixel to points × 4/3: 8 points gives 804 / 72 = 11.
    font.PixelHeight = (points * 96 + 36) / 72;
    font.Color = color;
    return font;
}

// A font as the canvas uses it: family, character height in pixels, colour; no antialiasing.
#pragma once

#include "platform/qt/SystemColors.h"

#include <QFont>
#include <QString>

struct TFont {
    QString Name;
    // Height of the characters without internal leading, in pixels (a negative font height
    // of the Windows toolkit, with the sign dropped).
    int PixelHeight = 13;
    TCanvasColor Color = 0;
    bool Bold = false;

    // The Qt font: the family when the system has it, else a face of the family's kind (serif
    // or sans) chosen by fontconfig.
    QFont QtFont() const;
    // The kind of face a family name asks for, for the fallback.
    static QFont::StyleHint StyleHint(const QString& Name);

    friend bool operator==(const TFont&, const TFont&) = default;
};

// The font of `points` typographic points on the 96 dots-per-inch screen the sizes were made for.
TFont MakeFontPoints(const QString& name, int points, TCanvasColor color);

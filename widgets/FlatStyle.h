// The program's flat look: one application style sheet for forms, tooltips, menus and the
// flat controls, and the "Verdana" 11 px font of tooltips and menus.
#pragma once

#include "graph/model/Color.h"

#include <QString>

class QApplication;

// The background of tooltips (13162455).
inline constexpr TColor clFlatHintBg = 0xC8D7D7;
// The highlighted item of a menu (13612943).
inline constexpr TColor clMenuSelection = 0xCFB78F;

// "#rrggbb" of a colour value.
QString CssColor(TColor Color);

// The style sheet; it names no fonts, so fonts set in code stay in force.
QString FlatStyleSheet();

// Installs the style sheet on the application and sets the tooltip and menu font.
void ApplyFlatStyle(QApplication& App);

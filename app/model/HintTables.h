// The hints of the main window's tool buttons and of the picture menu, built from the title,
// verb and object tables.
#pragma once

#include <QString>

// Tool buttons with tags 1 (function list), 2 (parameters) and 3 (function info).
// Title[Tag] + Verb[Down] + Object[Tag - 1]: "Список функций|Скрыть список функций".
QString ToolButtonHint(int Tag, bool Down);
// The hint a tool button has before it is first used (the function list's has a Latin "c").
QString InitialToolButtonHint(int Tag);
// Picture menu items with tags 4 to 7 (axes, grid, vertical and horizontal numbers):
// "|" + Verb[Checked] + Object[Tag - 1], for example "|Скрыть оси".
QString MenuItemHint(int Tag, bool Checked);

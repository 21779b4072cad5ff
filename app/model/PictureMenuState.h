// The picture menu's check marks and what they mean for the graph, the decimals answer and the
// picture kinds of the save dialog's filters.
#pragma once

#include "graph/PictureSettings.h"

#include <QString>
#include <QStringList>
#include <optional>

// Item tags of the check-marked items that switch parts of the drawing.
enum TPictureMenuTag { ptAxis = 4, ptGrid = 5, ptNumbVert = 6, ptNumbHoriz = 7 };

// The menu's check marks are read from the picture settings, and a click gives new settings:
// the menu keeps no state of its own.

// The check mark of the item with Tag 4 to 7 (false for other tags): the axes and the grid are
// checked while the settings draw the x axis, or the horizontal grid lines.
bool TagChecked(const TPictureSettings& Settings, int Tag);
// The settings after a click on the item with Tag 4 to 7: its check mark inverted, the pair of
// parts of Tag (4: both axes, 5: both grids) or its row of numbers set by it; the other pair
// stays as the settings had it, and other tags change nothing.
TPictureSettings ToggleTag(TPictureSettings Settings, int Tag);
// "|" + Verb[check mark] + the item's object: "|Показать оси" after the axes were hidden.
QString TagHint(const TPictureSettings& Settings, int Tag);

// The white background's check mark, and the settings after a click on it: clear 14739688,
// checked white.
bool WhiteBackground(const TPictureSettings& Settings);
TPictureSettings ToggleWhiteBackground(TPictureSettings Settings);

// The answer of the decimals box: the count of decimals to show (answer − 1) for an integer
// 1 to 9, none for another integer. Blanks around the number are allowed. A text that is no
// integer raises Exception with a Russian message naming the text.
std::optional<int> FracPartFromAnswer(const QString& Answer);

// The picture save dialog's filters in order, and the kind written for the filter index
// counted from 1: 1 and 2 BMP (0), 3 JPEG (1), 4 GIF (2), 5 PNG (3), 6 SVG (4), 7 PDF (5);
// any other index BMP.
// The kinds are those of TGraph::SavePicture.
QStringList PictureFileFilters();
int PictureKindOfFilter(int FilterIndex);
// The extension added to a name typed without one, for the filter index.
QString PictureSuffixOfFilter(int FilterIndex);

// The picture menu's check marks and what they mean for the graph, the decimals answer and the
// picture kinds of the save dialog's filters.
#pragma once

#include "graph/GraphTypes.h"
#include "graph/model/Color.h"

#include <QString>
#include <QStringList>
#include <optional>

// Item tags of the check-marked items that switch parts of the drawing.
enum TPictureMenuTag { ptAxis = 4, ptGrid = 5, ptNumbVert = 6, ptNumbHoriz = 7 };

class TPictureMenuState {
public:
    bool WhiteBg = false;
    bool Axis = true;
    bool Grid = true;
    bool NumbVert = true;
    bool NumbHoriz = true;

    // The check mark of the item with Tag 4 to 7 (false for other tags).
    bool Checked(int Tag) const;
    // Inverts the check mark of the item with Tag 4 to 7; other tags change nothing.
    void Toggle(int Tag);
    // Clear: 14739688; checked: white.
    TColor Background() const { return WhiteBg ? clWhite : clFormBg; }
    // Styles with the pair of parts of Tag (4: both axes, 5: both grids) set by its check mark;
    // the other pair and the other tags leave the styles as they are.
    TGridStyles ApplyGrid(int Tag, TGridStyles Styles) const;
    // "|" + Verb[check mark] + the item's object: "|Показать оси" after the axes were hidden.
    QString ItemHint(int Tag) const;
};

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

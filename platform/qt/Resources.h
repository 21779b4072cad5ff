// Pictures and cursors of the program's own that the graph shows.
#pragma once

#include <QCursor>
#include <QImage>

// The 13 × 13 warning mark of a formula that cannot be read; pure white is its transparent colour.
QImage WarningPicture();

// The cursor shown while the picture is dragged.
QCursor PanningCursor();

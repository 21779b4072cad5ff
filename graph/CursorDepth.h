// How far the visible part of a mouse cursor reaches below its hot spot.
#pragma once

class QCursor;
class QImage;

// The platform's cursor height in pixels: XCURSOR_SIZE when the environment sets it, else 24.
int SystemCursorHeight();

// Index of the lowest row of Shape holding a visible pixel (alpha not zero for images with
// alpha, else a pixel that is not white, as the set bits of a bitmap); -1 when none is visible.
int LowestVisibleRow(const QImage& Shape);

// Rows from the hot spot of Cursor down to the lowest visible row of its picture. Cursors made
// from a bitmap or pixmap are measured; the system's shapes, whose pictures Qt does not give
// out, count as the platform's cursor height.
int CursorDepth(const QCursor& Cursor);

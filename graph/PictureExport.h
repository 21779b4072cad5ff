// Export of the graph's picture as free functions over its rendering: the raster picture
// without the coordinates strip, and SVG and PDF pictures drawn anew at any size.
#pragma once

#include "graph/PictureRender.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// Kinds of picture file.
enum TPictureKind { pkBmp = 0, pkJpeg = 1, pkGif = 2, pkPng = 3, pkSvg = 4, pkPdf = 5 };

// The part of a rendered picture that is exported: without the coordinates strip when
// ShowCoords (its top two rows stay), W × (H − 17), else the whole; a high-density picture is
// cut the same at its own pixels and comes back at one pixel per pixel.
QImage ExportedPart(const QImage& Picture, bool ShowCoords);

// Model's picture as an SVG (Kind pkSvg) or PDF (pkPdf) file's contents, drawn in vector mode at
// Size logical pixels on a copy of View, the coordinates strip left out as in ExportedPart; a
// PDF page is Size / 96 inches. Empty for other kinds.
QByteArray VectorPictureOf(const TGraphModel& Model, const TViewRect& View, int Kind, QSize Size,
                           const QImage& WarningBitmap, const TPictureExtras& Extras = {});

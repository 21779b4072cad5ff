// Encoders of the exported picture: BMP, JPEG, GIF, PNG, SVG and PDF file contents in memory.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>
#include <string>
#include <vector>

// An uncompressed 24-bit Windows bitmap, rows bottom-up.
QByteArray EncodeBmp(const QImage& Picture);

// A baseline JPEG of quality 90, three components (YCbCr), by libjpeg.
QByteArray EncodeJpeg(const QImage& Picture);

// A GIF89a whose palette is Qt's reduction of the picture to at most 256 colours, with one
// comment extension holding each of Comments as one data sub-block. Each comment must be 1 to
// 255 bytes long (a longer one is cut at 255).
QByteArray EncodeGif(const QImage& Picture, const std::vector<std::string>& Comments);

// A PNG file by Qt's writer.
QByteArray EncodePng(const QImage& Picture);

// The raster file of a picture kind: 0 BMP, 1 JPEG, 2 GIF (with the program's comment), any
// other PNG.
QByteArray EncodeRaster(const QImage& Picture, int Kind);

// Draws a vector picture of Size logical pixels with a painter whose unit is one such pixel.
using TVectorDraw = std::function<void(QPainter& Painter)>;

// An SVG document of Size pixels (view box and size alike) drawn by Draw.
QByteArray EncodeSvg(QSize Size, const TVectorDraw& Draw);

// A one-page PDF of Size pixels at 96 per inch, no margins, drawn by Draw.
QByteArray EncodePdf(QSize Size, const TVectorDraw& Draw);

// The picture kind a file name's extension asks for (bmp; jpg or jpeg; gif; png; svg; pdf; in
// any case): 0 BMP, 1 JPEG, 2 GIF, 3 PNG, 4 SVG, 5 PDF; Otherwise for a name without an
// extension or with another one.
int PictureKindOfName(const QString& FileName, int Otherwise);

// The comment lines the program writes into its GIF files.
const std::vector<std::string>& GifCredits();

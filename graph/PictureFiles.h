// Encoders of the exported picture: BMP, JPEG, GIF and PNG file contents in memory.
#pragma once

#include <QByteArray>
#include <QImage>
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

// The comment lines the program writes into its GIF files.
const std::vector<std::string>& GifCredits();

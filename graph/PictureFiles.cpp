/*
 * Turns a QImage, or a painter callback, into a file's bytes in a QByteArray. BMP is written byte
 * by byte. JPEG goes through libjpeg into a malloc'd buffer, and GIF through giflib with a
 * callback that appends to the array. PNG uses QImageWriter, while SVG and PDF run the Draw
 * callback on a QSvgGenerator or QPdfWriter over a QBuffer. Failures are thrown as Exception.
 * EncodeRaster and PictureKindOfName share the kind numbers 0 to 5, and GifCredits supplies both
 * the GIF comments and the SVG description.
 */
#include "graph/PictureFiles.h"

#include "platform/core/Exception.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>

namespace {

// Low byte first, as the BMP header fields are little-endian: 40 is written as 0x28, 0x00.
void PutLittle16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void PutLittle32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Manager comes first, so the err pointer that libjpeg holds, which points at Manager, can be cast
// back to the whole struct in JpegErrorExit.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// libjpeg's standard error exit ends the process. Jumping back to EncodeJpeg's setjmp instead lets
// it release the compressor and buffer and then throw.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->Jump, 1);
}

// giflib's output callback: UserData is the QByteArray passed to EGifOpen, and returning length
// reports every byte as written.
int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

QByteArray EncodeBmp(const QImage& Picture) {
    const QImage image = Picture.convertToFormat(QImage::Format_RGB32);
    const int width = image.width(), height = image.height();
    // Each row is padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded to 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);
    QByteArray out;
    out.reserve(54 + static_cast<qsizetype>(pixelBytes));
    out.append("BM", 2);
    PutLittle32(out, 54 + pixelBytes); // file size
    PutLittle32(out, 0);               // reserved
    PutLittle32(out, 54);              // offset of the pixels
    PutLittle32(out, 40);              // size of the information header
    PutLittle32(out, static_cast<uint32_t>(width));
    PutLittle32(out, static_cast<uint32_t>(height)); // positive: rows bottom-up
    PutLittle16(out, 1);                             // planes
    PutLittle16(out, 24);                            // bits per pixel
    PutLittle32(out, 0);                             // BI_RGB, no compression
    PutLittle32(out, pixelBytes);
    PutLittle32(out, 3780); // 96 dots per inch, in dots per metre
    PutLittle32(out, 3780);
    PutLittle32(out, 0); // colours used
    PutLittle32(out, 0); // important colours
    // Only the first 3 × width bytes are overwritten for each row, so the padding bytes stay zero.
    QByteArray row(rowBytes, '\0');
    // The last image row goes first because the header's positive height means bottom-up order.
    for (int y = height - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(qBlue(line[x]));
            row[3 * x + 1] = static_cast<char>(qGreen(line[x]));
            row[3 * x + 2] = static_cast<char>(qRed(line[x]));
        }
        out.append(row);
    }
    return out;
}

QByteArray EncodeJpeg(const QImage& Picture) {
    const QImage image = Picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    // jpeg_mem_dest makes libjpeg allocate and grow this buffer. It is released with free on both
    // the error path and the normal path.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw Exception("Не удалось закодировать рисунок в формате JPEG.");
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    // next_scanline advances with each write, and each RGB888 row starts with width × 3 bytes,
    // which matches input_components 3.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return out;
}

QByteArray EncodeGif(const QImage& Picture, const std::vector<std::string>& Comments) {
    const QImage image = Picture.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> table = image.colorTable();
    // bits is the smallest power, at least 1, whose map holds the table: 5 colours give 3 bits and
    // an 8-entry map, whose unused entries stay black.
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    std::vector<GifColorType> colours(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[static_cast<size_t>(i)] = GifColorType{static_cast<GifByteType>(qRed(table[i])),
                                                       static_cast<GifByteType>(qGreen(table[i])),
                                                       static_cast<GifByteType>(qBlue(table[i]))};

    QByteArray out;
    int status = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &status);
    if (!gif) throw Exception("Не удалось закодировать рисунок в формате GIF.");
    ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
    // ok chains the steps. After the first failure the later ones are skipped, but the file is
    // still closed and the map freed before the throw.
    bool ok = map != nullptr;
    EGifSetGifVersion(gif, true);
    ok = ok && EGifPutScreenDesc(gif, image.width(), image.height(), bits, 0, map) == GIF_OK;
    ok = ok && EGifPutExtensionLeader(gif, COMMENT_EXT_FUNC_CODE) == GIF_OK;
    for (const std::string& line : Comments) {
        const int length = static_cast<int>(std::min<size_t>(line.size(), 255));
        // Each comment line becomes one sub-block of at most 255 bytes; an empty line fails the
        // encoding.
        ok = ok && length > 0 && EGifPutExtensionBlock(gif, length, line.data()) == GIF_OK;
    }
    ok = ok && EGifPutExtensionTrailer(gif) == GIF_OK;
    // A single image covering the whole screen: not interlaced, and with no local colour map.
    ok = ok && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(image.constScanLine(y)), image.width()) ==
             GIF_OK;
    // The file is closed even after a failure, which also releases the gif handle.
    if (EGifCloseFile(gif, &status) != GIF_OK) ok = false;
    GifFreeMapObject(map);
    if (!ok) throw Exception("Не удалось закодировать рисунок в формате GIF.");
    return out;
}

QByteArray EncodePng(const QImage& Picture) {
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "png");
    // Converting to the opaque 32-bit format happens before writing.
    if (!writer.write(Picture.convertToFormat(QImage::Format_RGB32)))
        throw Exception("Не удалось закодировать рисунок в формате PNG: " +
                        writer.errorString().toStdString());
    return out;
}

QByteArray EncodeSvg(QSize Size, const TVectorDraw& Draw) {
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(Size);
    generator.setViewBox(QRect(QPoint(0, 0), Size));
    // The view box equals Size at 96 per inch, so one painter unit is one pixel.
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("Curvana"));
    generator.setDescription(QString::fromStdString(GifCredits().front()));
    QPainter painter;
    if (!painter.begin(&generator))
        throw Exception("Не удалось закодировать рисунок в формате SVG.");
    Draw(painter);
    painter.end();
    // The generator gives the size in millimetres, which viewers round up to a pixel more;
    // the picture's size is a whole number of pixels.
    const QByteArray head = "<svg width=\"";
    // Replaces the text from `<svg width="` up to viewBox with the pixel size; for 300 × 200 this
    // writes width="300" height="200". The output is left as it is when the marker is not found.
    const qsizetype from = out.indexOf(head);
    const qsizetype to = out.indexOf("viewBox", from);
    if (from >= 0 && to > from)
        out.replace(from, to - from,
                    head + QByteArray::number(Size.width()) + "\" height=\"" +
                        QByteArray::number(Size.height()) + "\"\n ");
    return out;
}

QByteArray EncodePdf(QSize Size, const TVectorDraw& Draw) {
    QByteArray out;
    QBuffer device(&out);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    writer.setResolution(96);
    writer.setCreator(QStringLiteral("Curvana"));
    writer.setTitle(QStringLiteral("Curvana"));
    // The page is the pixel size divided by 96 in inches: 480 × 288 becomes 5 × 3 inches.
    // ExactMatch stops Qt from snapping it to a standard paper size.
    const QPageSize page(QSizeF(Size.width() / 96.0, Size.height() / 96.0), QPageSize::Inch,
                         QString(), QPageSize::ExactMatch);
    writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer)) throw Exception("Не удалось закодировать рисунок в формате PDF.");
    Draw(painter);
    painter.end();
    return out;
}

const std::vector<std::string>& GifCredits() {
    // This is built once, on the first call, and returned by reference from then on.
    static const std::vector<std::string> credits = {
        "Made in Curvana.",
        "Curvana plots functions y = f(x) and parametric curves x(t), y(t).",
        "Graph control, painting and picture export by the Curvana developers.",
        "Pictures made with Curvana may be used and shared freely.",
    };
    return credits;
}

QByteArray EncodeRaster(const QImage& Picture, int Kind) {
    // The numbers are those of TPictureKind; 3 and any other value, SVG and PDF included, give
    // PNG.
    switch (Kind) {
    case 0:
        return EncodeBmp(Picture);
    case 1:
        return EncodeJpeg(Picture);
    case 2:
        return EncodeGif(Picture, GifCredits());
    default:
        return EncodePng(Picture);
    }
}

int PictureKindOfName(const QString& FileName, int Otherwise) {
    // The suffix is the text after the last dot, lowercased: "Plot.JPEG" gives "jpeg", which is
    // not in the table but is caught by the jpeg check and gives 1.
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    const char* const names[] = {"bmp", "jpg", "gif", "png", "svg", "pdf"};
    // A suffix's index in names is its kind number.
    for (int kind = 0; kind < 6; ++kind)
        if (suffix == QLatin1String(names[kind])) return kind;
    return suffix == QLatin1String("jpeg") ? 1 : Otherwise;
}

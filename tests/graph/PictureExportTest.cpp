// The exported picture and the structure of each file format.
#include "GraphTestSupport.h"

#include "graph/PictureFiles.h"
#include "platform/core/Exception.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads four bytes as a little-endian number, starting from the highest byte: 36 00 00 00 gives
// 54.
uint32_t Little32(const QByteArray& data, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(data[at + i]);
    return v;
}

// Reads two bytes, low byte first.
uint16_t Little16(const QByteArray& data, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) |
                                 (static_cast<uint8_t>(data[at + 1]) << 8));
}

// Decodes with Qt's reader for the named format and converts to RGB32, so the result compares
// directly with ExportedPicture.
QImage Decoded(const QByteArray& data, const char* format) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// A 690 × 460 graph with a curve and a parametric curve.
class PictureExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ApplyMainGraphSettings(graph);
        graph.resize(690, 460);
        AddFunction(graph, "sin(x)*3", 0x0000FF);
        TFunction& circle = AddFunction(graph, "4*cos(t)", 0xC06000);
        circle.SetParametric(true);
        circle.SetFormula(1, "4*sin(t)");
        circle.SetMinT(0);
        circle.SetMaxT(7);
        circle.SetPointCount(300);
    }

    TGraph graph;
    QTemporaryDir dir;
};

// With the coordinates strip shown, the 460-row widget exports 443 rows, the top rows of its
// buffer. Hiding the strip exports the whole height.
TEST_F(PictureExportTest, StripIsCutAwayWhenShown) {
    const QImage withStrip = graph.ExportedPicture();
    EXPECT_EQ(withStrip.size(), QSize(690, 443));
    // Its last two rows are the strip's top row (covered by the outer frame's background but
    // for its ends) and the outer frame's bottom line.
    EXPECT_EQ(withStrip.pixel(0, 441), Rgb(clBlack));
    EXPECT_EQ(withStrip.pixel(300, 441), Rgb(clFormBg));
    EXPECT_EQ(withStrip.pixel(300, 442), Rgb(clBlack));
    EXPECT_EQ(withStrip, graph.Buffer().copy(0, 0, 690, 443));
    graph.SetShowCoords(false);
    EXPECT_EQ(graph.ExportedPicture().size(), QSize(690, 460));
}

// ExportedPicture reflects the current state without a paint: a new background colour and a new
// size both show. The 300 × 200 graph again loses 17 rows, giving 183.
TEST_F(PictureExportTest, ExportShowsChangesNotYetPainted) {
    graph.ExportedPicture();
    graph.SetColorBg(0x00FFFF); // yellow, never painted on a screen
    // TColor 0x00FFFF comes out as red 255, green 255 and blue 0, so its low byte is red.
    EXPECT_EQ(graph.ExportedPicture().pixel(3, 3), qRgb(255, 255, 0));
    graph.resize(300, 200); // a new size without a paint
    EXPECT_EQ(graph.ExportedPicture().size(), QSize(300, 183));
}

TEST_F(PictureExportTest, BmpIsUncompressedTwentyFourBit) {
    const QImage picture = graph.ExportedPicture();
    const QByteArray bmp = EncodeBmp(picture);
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    // Each row of 690 three-byte pixels is padded to a multiple of four bytes: 2070 rounds up to
    // 2072.
    const int rowBytes = (690 * 3 + 3) / 4 * 4;
    EXPECT_EQ(Little32(bmp, 2), static_cast<uint32_t>(bmp.size()));
    // 54 bytes is the 14-byte file header plus the 40-byte info header, followed by 443 padded
    // rows.
    EXPECT_EQ(bmp.size(), 54 + rowBytes * 443);
    EXPECT_EQ(Little32(bmp, 10), 54u);  // pixels right after the headers
    EXPECT_EQ(Little32(bmp, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(Little32(bmp, 18), 690u); // width
    EXPECT_EQ(Little32(bmp, 22), 443u); // height, positive: bottom-up
    EXPECT_EQ(Little16(bmp, 26), 1);    // planes
    EXPECT_EQ(Little16(bmp, 28), 24);   // bits per pixel
    EXPECT_EQ(Little32(bmp, 30), 0u);   // BI_RGB
    // The first stored row is the picture's bottom row, blue first.
    const QRgb bottomLeft = picture.pixel(0, 442);
    // Byte 54 holds the bottom-left pixel's blue and byte 56 its red, in BGR order.
    EXPECT_EQ(static_cast<uint8_t>(bmp[54]), qBlue(bottomLeft));
    EXPECT_EQ(static_cast<uint8_t>(bmp[56]), qRed(bottomLeft));
    EXPECT_EQ(Decoded(bmp, "bmp"), picture);
}

TEST_F(PictureExportTest, JpegIsBaselineQualityNinetyInColour) {
    const QImage picture = graph.ExportedPicture();
    const QByteArray jpeg = EncodeJpeg(picture);
    ASSERT_GE(jpeg.size(), 4);
    EXPECT_EQ(static_cast<uint8_t>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(jpeg[1]), 0xD8); // SOI
    // Walk the markers up to the scan.
    bool baseline = false, progressive = false;
    int components = 0, width = 0, height = 0, firstLuminanceQ = -1;
    // Each segment is FF, a marker byte and a big-endian length that counts its own two bytes but
    // not the marker's, hence the step of 2 + length.
    for (int at = 2; at + 4 <= jpeg.size();) {
        ASSERT_EQ(static_cast<uint8_t>(jpeg[at]), 0xFF);
        const uint8_t marker = static_cast<uint8_t>(jpeg[at + 1]);
        const int length =
            (static_cast<uint8_t>(jpeg[at + 2]) << 8) | static_cast<uint8_t>(jpeg[at + 3]);
        // In an SOF0 (C0, baseline) or SOF2 (C2, progressive) segment, byte +4 is the precision,
        // +5..6 the height, +7..8 the width and +9 the component count.
        if (marker == 0xC0 || marker == 0xC2) {
            (marker == 0xC0 ? baseline : progressive) = true;
            height = (static_cast<uint8_t>(jpeg[at + 5]) << 8) | static_cast<uint8_t>(jpeg[at + 6]);
            width = (static_cast<uint8_t>(jpeg[at + 7]) << 8) | static_cast<uint8_t>(jpeg[at + 8]);
            components = static_cast<uint8_t>(jpeg[at + 9]);
        }
        // In a DQT segment, byte +4 holds the precision and table id, so +5 is the first table's
        // first value. Only the first DQT segment is read.
        if (marker == 0xDB && firstLuminanceQ < 0)
            firstLuminanceQ = static_cast<uint8_t>(jpeg[at + 5]); // table 0, entry 0
        // The scan's entropy-coded data that follows is not built of segments, so the walk stops
        // here.
        if (marker == 0xDA) break;
        at += 2 + length;
    }
    EXPECT_TRUE(baseline);
    EXPECT_FALSE(progressive);
    EXPECT_EQ(components, 3);
    EXPECT_EQ(width, 690);
    EXPECT_EQ(height, 443);
    // The standard luminance table's first entry 16, scaled for quality 90: (16·20 + 50) / 100.
    EXPECT_EQ(firstLuminanceQ, 3);
    const QImage decoded = Decoded(jpeg, "jpeg");
    ASSERT_EQ(decoded.size(), picture.size());
    // JPEG is lossy, so only one pixel's red value is compared, within 8.
    EXPECT_NEAR(qRed(decoded.pixel(5, 5)), qRed(picture.pixel(5, 5)), 8);
}

TEST_F(PictureExportTest, GifHoldsOneCommentWithALineInEachSubBlock) {
    const QImage picture = graph.ExportedPicture();
    // Each credit line holds 1 to 255 bytes, so it fits one sub-block whose single length byte
    // cannot exceed 255.
    const std::vector<std::string>& credits = GifCredits();
    ASSERT_EQ(credits.size(), 4u);
    EXPECT_EQ(credits[0], "Made in Curvana.");
    for (const std::string& line : credits) {
        EXPECT_GE(line.size(), 1u);
        EXPECT_LE(line.size(), 255u);
    }
    const QByteArray gif = EncodeGif(picture, credits);
    EXPECT_EQ(gif.left(6), QByteArray("GIF89a"));
    EXPECT_EQ(Little16(gif, 6), 690);
    EXPECT_EQ(Little16(gif, 8), 443);
    const uint8_t flags = static_cast<uint8_t>(gif[10]);
    ASSERT_TRUE(flags & 0x80); // a global colour table
    // The packed field's low three bits n give 2^(n+1) colours of three bytes each, so n = 7 means
    // 768 bytes.
    const int tableBytes = 3 * (2 << (flags & 7));
    // 13 bytes is the 6-byte signature plus the 7-byte logical screen descriptor.
    int at = 13 + tableBytes;
    ASSERT_EQ(static_cast<uint8_t>(gif[at]), 0x21);
    ASSERT_EQ(static_cast<uint8_t>(gif[at + 1]), 0xFE); // the comment extension
    at += 2;
    std::vector<std::string> lines;
    // Sub-blocks run until a zero length byte, and each length byte is followed by that many bytes
    // of text.
    while (static_cast<uint8_t>(gif[at]) != 0) {
        const int length = static_cast<uint8_t>(gif[at]);
        lines.emplace_back(gif.constData() + at + 1, static_cast<size_t>(length));
        at += 1 + length;
    }
    EXPECT_EQ(lines, credits);
    // at now points at the terminator, and the next byte must be the image descriptor 0x2C, with
    // no other block in between.
    EXPECT_EQ(static_cast<uint8_t>(gif[at + 1]), 0x2C); // the image follows; one comment only
    EXPECT_EQ(gif.count(QByteArray("\x21\xFE", 2)), 1);
    EXPECT_EQ(static_cast<uint8_t>(gif[gif.size() - 1]), 0x3B);
    // The picture has few colours, so the palette keeps them exactly.
    EXPECT_EQ(Decoded(gif, "gif"), picture);
}

// Every name ends in .gif, yet each file starts with the signature of the requested kind and reads
// back as 690 × 443, so only the kind argument decides the format.
TEST_F(PictureExportTest, SavePictureWritesTheKindAskedForWhateverTheName) {
    struct Case {
        int Kind;
        QByteArray Start;
    };
    for (const Case& c : {Case{pkBmp, "BM"}, Case{pkJpeg, "\xFF\xD8"}, Case{pkGif, "GIF89a"},
                          Case{pkPng, "\x89PNG\r\n\x1A\n"}}) {
        const QString name = dir.filePath(QStringLiteral("picture%1.gif").arg(c.Kind));
        graph.SavePicture(name, c.Kind);
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.Kind;
        EXPECT_TRUE(file.readAll().startsWith(c.Start)) << c.Kind;
        QImageReader reader(name);
        EXPECT_EQ(reader.size(), QSize(690, 443)) << c.Kind;
    }
    // The PNG file is read with its format forced, since its name says gif, and it must equal the
    // picture exactly.
    QImage png(dir.filePath(QStringLiteral("picture3.gif")), "png");
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), graph.ExportedPicture());
    // Other kinds write nothing.
    graph.SavePicture(dir.filePath(QStringLiteral("none.bmp")), 7);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.bmp"))));
}

// The kind comes from the text after the file name's last dot, in any case. Dots in folder names
// do not count, and a missing or unknown extension returns the second argument.
TEST(PictureKindOfName, TheExtensionInAnyCaseElseTheFallback) {
    const std::pair<const char*, int> cases[] = {{"graph.bmp", pkBmp},
                                                 {"graph.BMP", pkBmp},
                                                 {"graph.jpg", pkJpeg},
                                                 {"graph.jpeg", pkJpeg},
                                                 {"graph.JpEg", pkJpeg},
                                                 {"graph.gif", pkGif},
                                                 {"graph.png", pkPng},
                                                 {"/a.b/graph.Png", pkPng},
                                                 {"graph.svg", pkSvg},
                                                 {"graph.SVG", pkSvg},
                                                 {"graph.pdf", pkPdf},
                                                 {"graph.tar.PDF", pkPdf},
                                                 {"graph", -1},
                                                 {"graph.", -1},
                                                 {"graph.txt", -1},
                                                 {"graph.png.txt", -1},
                                                 {"/folder.png/graph", -1},
                                                 {"graph.pngx", -1},
                                                 {"graph.jp", -1},
                                                 {"", -1}};
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(PictureKindOfName(QString::fromUtf8(name), -1), kind) << name;
    }
    EXPECT_EQ(PictureKindOfName(QStringLiteral("graph"), pkBmp), pkBmp);
}

TEST_F(PictureExportTest, FailedSaveRaisesWithTheNameAndKeepsTheOldFile) {
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/p.bmp"));
    try {
        graph.SavePicture(missing, pkBmp);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message carries the file name.
        EXPECT_NE(e.Message.find("p.bmp"), std::string::npos) << e.Message;
    }
    // A folder in the file's place cannot be replaced: the folder stays as it was.
    const QString folder = dir.filePath(QStringLiteral("taken.bmp"));
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    EXPECT_THROW(graph.SavePicture(folder, pkBmp), Exception);
    EXPECT_TRUE(QDir(folder + "/inside").exists());
}

// The clipboard receives the same image that ExportedPicture returns.
TEST_F(PictureExportTest, CopyPicturePutsItOnTheClipboard) {
    graph.CopyPicture();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), graph.ExportedPicture());
}

} // namespace

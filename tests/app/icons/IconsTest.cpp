// The program's pictures load from the resource and draw at tool bar size; the splash picture
// keeps the place of the version text plain. CURVANA_ICON_DUMP=folder saves what was drawn.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Makes the application on the first call and keeps it for the whole run; argc and argv are static
// because QApplication keeps references to them for its lifetime.
QApplication& App() {
    static int argc = 1;
    static char name[] = "test_icons";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Saves only when the variable names a folder, as Name.png inside it.
void Dump(const QImage& Image, const QString& Name) {
    const QString Folder = qEnvironmentVariable("CURVANA_ICON_DUMP");
    if (!Folder.isEmpty()) Image.save(QDir(Folder).filePath(Name + ".png"));
}

// Each named icon must load and, at 24 and 48 pixels, cover more than a tenth of the square with
// pixels of alpha over 128 but not all of it: at 24 that is more than 57 of 576 pixels.
TEST(IconsTest, EveryIconDrawsAtToolBarSize) {
    App();
    for (const char* Name : {"glist", "parametr", "funcinfo", "load", "save", "graph", "help",
                             "curvana", "derivative"}) {
        const QIcon Icon(QStringLiteral(":/icons/%1.svg").arg(Name));
        ASSERT_FALSE(Icon.isNull()) << Name;
        for (const int Size : {24, 48}) {
            const QImage Image =
                Icon.pixmap(Size, Size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(Image.size(), QSize(Size, Size)) << Name;
            int Opaque = 0;
            for (int Y = 0; Y < Size; ++Y)
                for (int X = 0; X < Size; ++X)
                    Opaque += qAlpha(Image.pixel(X, Y)) > 128;
            // Something is drawn, and not a filled square.
            EXPECT_GT(Opaque, Size * Size / 10) << Name;
            EXPECT_LT(Opaque, Size * Size) << Name;
            Dump(Image, QStringLiteral("%1-%2").arg(Name).arg(Size));
        }
    }
}

// The splash picture must be 535 by 312 and keep the rectangle x 366..429, y 158..171 in the plain
// background colour, where the version text is then drawn with its baseline at 169 for the dump.
TEST(IconsTest, SplashPictureFillsTheWindowAndLeavesTheVersionPlacePlain) {
    App();
    const QImage Picture(QStringLiteral(":/icons/splash.svg"));
    ASSERT_EQ(Picture.size(), QSize(535, 312));
    const QRgb Background = qRgb(0xE8, 0xE8, 0xE0); // 14739688
    for (int Y = 158; Y < 172; ++Y)
        for (int X = 366; X < 430; ++X)
            ASSERT_EQ(Picture.pixel(X, Y) & 0xFFFFFF, Background & 0xFFFFFF) << X << "," << Y;
    QImage Shown = Picture.convertToFormat(QImage::Format_RGB32);
    QPainter Painter(&Shown);
    Painter.setFont(QFont("DejaVu Sans", 8));
    Painter.drawText(366, 158 + 11, "ver 1.01");
    Painter.end();
    Dump(Shown, "splash");
}

} // namespace

// curvana-cli render --breaks: the picture of tg(x) has no line joining the branches at a pole,
// and without the option it has.
#include "tests/cli/CliRunner.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Red pixels in the picture's columns X − 1 … X + 1, rows Top … Bottom.
int RedAround(const QImage& Picture, int X, int Top, int Bottom) {
    int count = 0;
    for (int x = X - 1; x <= X + 1; ++x)
        for (int y = Top; y <= Bottom; ++y)
            count += Picture.pixel(x, y) == qRgb(255, 0, 0);
    return count;
}

TEST(RenderCli, BreaksLeaveThePolesOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string list = dir.filePath("tan.ini").toStdString();
    std::ofstream(list) << "[Functions]\nf0=0|tg(x)|$0000FF|1\n";
    const std::string plain = dir.filePath("plain.png").toStdString();
    const std::string broken = dir.filePath("broken.png").toStdString();
    // Three units either side of the pole at −π/2 and low enough not to be widened: a column is
    // about 0.01 wide, and the branches leave the picture 50 columns from the pole.
    const std::string view = "-4.5707963267948966,-1.6,1.4292036732051034,1.6";
    ASSERT_EQ(
        RunCli({"render", list, "-o", plain, "--size", "700x400", "--no-coords", "--view", view})
            .Status,
        0);
    const CliResult result = RunCli({"render", list, "-o", broken, "--size", "700x400",
                                     "--no-coords", "--view", view, "--breaks"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    const QImage a(QString::fromStdString(plain)), b(QString::fromStdString(broken));
    ASSERT_FALSE(a.isNull());
    ASSERT_EQ(a.size(), b.size());
    // The pole's column: where the plain picture draws its joining line from top to bottom.
    int pole = -1, most = 0;
    for (int x = 1; x + 1 < a.width(); ++x)
        if (const int n = RedAround(a, x, 5, 300); n > most) {
            most = n;
            pole = x;
        }
    ASSERT_GT(most, 250);
    EXPECT_EQ(RedAround(b, pole, 5, 300), 0);
}

} // namespace

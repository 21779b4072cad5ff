// The widget tests run inside one application object.
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

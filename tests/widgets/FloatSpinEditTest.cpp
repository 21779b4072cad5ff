#include "widgets/FloatSpinEdit.h"

#include "platform/core/DecimalSeparator.h"
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Local(const char* text) {
    QString s = QString::fromUtf8(text);
    s.replace('.', QChar(DecimalSeparator()));
    return s;
}

TEST(FloatSpinEdit, KeepsTheValueUnroundedBehindNineDigits) {
    TFloatSpinEdit edit;
    QSignalSpy changed(&edit, &TFloatSpinEdit::ValueChanged);
    const long double twoPi = 6.283185307179586476925L;
    edit.SetValue(twoPi);
    EXPECT_EQ(edit.Value(), twoPi);
    EXPECT_EQ(edit.text(), Local("6.28318531"));
    edit.stepBy(1);
    EXPECT_EQ(edit.Value(), twoPi + 1);
    EXPECT_EQ(changed.count(), 2);
    edit.SetValue(twoPi + 1); // the same value: no signal
    EXPECT_EQ(changed.count(), 2);
    edit.SetValue(1e-7L);
    EXPECT_EQ(edit.text(), Local("1E-7"));
}

TEST(FloatSpinEdit, TypedNumbersAreTakenAndOtherTextIsNot) {
    TFloatSpinEdit edit;
    edit.SetValue(4);
    QSignalSpy changed(&edit, &TFloatSpinEdit::ValueChanged);
    edit.selectAll();
    QTest::keyClicks(&edit, Local("-2.5"));
    EXPECT_EQ(edit.Value(), -2.5L);
    EXPECT_GE(changed.count(), 1);
    const int before = changed.count();
    edit.selectAll();
    QTest::keyClicks(&edit, "abc");
    EXPECT_EQ(edit.Value(), -2.5L);
    EXPECT_EQ(changed.count(), before);
    // the other separator is taken too
    edit.selectAll();
    QTest::keyClicks(&edit, DecimalSeparator() == ',' ? "1.5" : "1,5");
    EXPECT_EQ(edit.Value(), 1.5L);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 2.5L);
    EXPECT_EQ(edit.text(), Local("2.5"));
    // a text with both is no number
    edit.selectAll();
    QTest::keyClicks(&edit, "3,000.5");
    EXPECT_EQ(edit.Value(), 3.0L);
}

// Every value's text is seen whole in a box of the function info window's size: the text fits
// the line edit's room (in a smaller font when it must) and is not scrolled.
TEST(FloatSpinEdit, EveryValueIsShownWhole) {
    TFloatSpinEdit edit;
    edit.setGeometry(0, 0, 109, 20);
    edit.show();
    for (const long double value : {0.0L, 6.283185307179586L, -3.14159265358979L, 1e300L,
                                    -8.88888888e-4000L, -1.23456789e-100L, 123456789.0L}) {
        edit.SetValue(value);
        QLineEdit& line = *edit.findChild<QLineEdit*>();
        const int room = line.contentsRect().width() - 4;
        EXPECT_LE(QFontMetricsF(line.font()).horizontalAdvance(edit.text()), room)
            << edit.text().toStdString();
        EXPECT_EQ(line.cursorPosition(), 0) << edit.text().toStdString();
        if (QFontMetricsF(edit.font()).horizontalAdvance(edit.text()) <= room) {
            EXPECT_EQ(line.font(), edit.font()) << edit.text().toStdString();
        }
    }
    EXPECT_GE(edit.sizeHint().width(), 109);
}

} // namespace

// The application object lives on main's stack, so it goes before the libraries' statics.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

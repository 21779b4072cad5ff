#include "widgets/FloatSpinEdit.h"

#include "platform/core/DecimalSeparator.h"
#include "tests/graph/ProgramFonts.h"

#include <QApplication>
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
    // with the other separator only the leading "1" was a number
    edit.selectAll();
    QTest::keyClicks(&edit, DecimalSeparator() == ',' ? "1.5" : "1,5");
    EXPECT_EQ(edit.Value(), 1.0L);
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.Value(), 2.0L);
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
}

} // namespace

// The application object lives on main's stack, so it goes before the libraries' statics.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TProgramFonts fonts; // the same faces on every machine
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

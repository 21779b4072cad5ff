// The ends of the shaded area in the input box: the default from the view, the answers read.
#include "app/model/AreaBounds.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(AreaBounds, TheDefaultHasTheDecimalsAPixelNeeds) {
    const struct {
        long double XMin, XMax, PerPixel;
        char Separator;
        const char* Text;
    } rows[] = {
        {-10, 10, 0.05, ',', "-10; 10"},
        {-10.123456, 9.87654, 0.05, ',', "-10,12; 9,88"},
        {-10.123456, 9.87654, 0.05, '.', "-10.12; 9.88"},
        {-0.0001, 3.14159265, 0.001, '.', "0; 3.142"}, // no "-0"
        {-1234.56, 5678.9, 7, '.', "-1235; 5679"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Text);
        EXPECT_EQ(AreaBoundsText(r.XMin, r.XMax, r.PerPixel, r.Separator).toStdString(), r.Text);
    }
}

// Either decimal separator is read, with a semicolon or a space between the ends; each refused
// answer throws an Exception whose message quotes the answer in «», including an infinite end and
// one too large to hold.
TEST(AreaBounds, AnswersTakeEitherDecimalSeparator) {
    const struct {
        const char* Answer;
        long double A, B;
    } rows[] = {
        {"0; 3", 0, 3},    {"0,5; 2", 0.5, 2}, {"0.5;2", 0.5, 2}, {" -1,25 ; 1e1 ", -1.25, 10},
        {"0,5 2", 0.5, 2}, {"3; -3", 3, -3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Answer);
        const auto [a, b] = AreaBoundsFromAnswer(QString::fromUtf8(r.Answer));
        EXPECT_EQ(a, r.A);
        EXPECT_EQ(b, r.B);
    }
    for (const char* bad : {"", "1", "1; 2; 3", "a; b", "0,5,2", "1;", "1; inf", "1; 1e5000"}) {
        SCOPED_TRACE(bad);
        try {
            AreaBoundsFromAnswer(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message.find(std::string("«") + bad + "»"), std::string::npos) << e.Message;
        }
    }
}

} // namespace

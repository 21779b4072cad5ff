/*
 * Tests conversion between long double and text with an explicit decimal separator, and the
 * process-wide separator setting. FormatGeneral picks the shortest plain or exponent text for a
 * count of significant digits. FormatFixed and FormatExponent write fixed and exponent layouts.
 * ParseReal accepts only a whole, finite number written with the given separator. DecimalSeparator
 * follows the environment until SetDecimalSeparator overrides it.
 */
#include "platform/core/NumberText.h"
#include "platform/core/DecimalSeparator.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// One row of the table: the value, how many significant digits to keep, and the exact text
// expected.
struct GeneralCase {
    long double value;
    int digits;
    const char* text;
};

// Worked edge: 99999.5 at 5 digits rounds to 100000, which needs a sixth digit, so it is written
// as 1E5. 0.00001 stays plain while 0.000001 switches to exponent form.
TEST(FormatGeneral, ShortestTextWithCapitalExponent) {
    const GeneralCase cases[] = {
        {0.5L, 18, "0.5"},
        {-2, 18, "-2"},
        {0.125L, 18, "0.125"},
        {1.5e-7L, 18, "1.5E-7"},
        {1e20L, 18, "1E20"},
        {1.0L / 3, 18, "0.333333333333333333"},
        {1.0L / 3, 15, "0.333333333333333"},
        {0.00001L, 18, "0.00001"},
        {0.000001L, 18, "1E-6"},
        {100, 18, "100"},
        {0, 18, "0"},
        {123456, 3, "1.23E5"},
        {-0.75L, 18, "-0.75"},
        {99999.5L, 5, "1E5"},
    };
    for (const GeneralCase& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, c.digits, '.'), c.text) << c.text;
}

TEST(FormatGeneral, SeparatorIsOursNotTheCLibrarys) {
    EXPECT_EQ(FormatGeneral(2.5L, 18, ','), "2,5");
    EXPECT_EQ(FormatFixed(-1.25L, 1, ','), "-1,2");
    EXPECT_EQ(FormatFixed(3, 2, '.'), "3.00");
    // The last argument is the count of exponent digits: the exponent is zero-padded to four
    // digits, and a sign is written even for zero ("E+0000").
    EXPECT_EQ(FormatExponent(1.0L / 3, 18, 4, '.'), "3.33333333333333333E-0001");
    EXPECT_EQ(FormatExponent(-5, 3, 4, ','), "-5,00E+0000");
}

TEST(ParseReal, AcceptsOnlyWholeNumbers) {
    long double v = 0;
    EXPECT_TRUE(ParseReal("2.5", v));
    EXPECT_EQ(v, 2.5L);
    EXPECT_TRUE(ParseReal("2,5", v, ','));
    EXPECT_EQ(v, 2.5L);
    EXPECT_TRUE(ParseReal("-1E-3", v));
    EXPECT_EQ(v, -1e-3L);
    // With ',' as the separator, "2.5" counts as trailing garbage. So do leading spaces, hex,
    // infinities, NaN and out-of-range exponents; each must fail.
    for (const char* bad : {"", "2.5x", " 1", "inf", "nan", "0x10", "1E5000", "2.5"})
        EXPECT_FALSE(ParseReal(bad, v, ',')) << bad;
}

// Only LC_ALL of ru_RU or C is checked against the environment; other locales test just the
// override.
TEST(DecimalSeparator, FollowsTheEnvironmentUntilSet) {
    const char* lang = std::getenv("LC_ALL");
    if (lang != nullptr && std::string(lang).rfind("ru_RU", 0) == 0) {
        EXPECT_EQ(DecimalSeparator(), ',');
    } else if (lang != nullptr && std::string(lang) == "C") {
        EXPECT_EQ(DecimalSeparator(), '.');
    }
    // After this call the environment no longer decides the separator.
    SetDecimalSeparator(';');
    EXPECT_EQ(DecimalSeparator(), ';');
}

} // namespace

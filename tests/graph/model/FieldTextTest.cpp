/*
 * Checks the text helpers for list-file fields and the code page 1251 conversion: trimming,
 * reading integers, colours and flags, and the round trip between the code page and UTF-8, with
 * UTF-8 validation. Each parser gets an out-value preset to a marker, so a refused text can be
 * seen to leave it unchanged.
 */
#include "graph/model/FieldText.h"
#include "graph/model/Cp1251.h"

#include <gtest/gtest.h>

namespace {

// Control bytes from 0x01 to 0x1F are trimmed like blanks. The bytes of Cyrillic letters in UTF-8
// are all 0x80 or above, so they stay.
TEST(FieldText, TrimDropsBlanksAndControlCharactersAtTheEnds) {
    EXPECT_EQ(TrimField(" \t x y\r\n"), "x y");
    EXPECT_EQ(TrimField("\x01\x1F"), "");
    EXPECT_EQ(TrimField(" Окружность "), "Окружность"); // UTF-8 bytes are no blanks
}

TEST(FieldText, Integers) {
    struct Case {
        const char* Text;
        bool Ok;
        int Value;
    };
    // Decimal, $ and 0x forms are all read as 32 bits, so $FFFFFFFF wraps to -1. Decimal
    // 2147483648 is one past the largest int and is refused. Fractions, inner blanks, trailing
    // letters and a bare sign or prefix also fail.
    for (const Case& c :
         {Case{"0", true, 0}, Case{"-10", true, -10}, Case{"+7", true, 7}, Case{"$10", true, 16},
          Case{"0x1f", true, 31}, Case{"$FFFFFFFF", true, -1}, Case{"2147483647", true, 2147483647},
          Case{"-2147483648", true, -2147483647 - 1}, Case{"2147483648", false, 0},
          Case{"99999999999999999999", false, 0}, Case{"", false, 0}, Case{"-", false, 0},
          Case{"$", false, 0}, Case{"1.5", false, 0}, Case{"1 2", false, 0},
          Case{"12a", false, 0}}) {
        // The marker 12345 shows that a refused text leaves the value untouched.
        int value = 12345;
        EXPECT_EQ(ParseIntField(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Ok ? c.Value : 12345) << c.Text;
    }
}

TEST(FieldText, ColoursWriteSixHexDigitsAtLeastAndReadBack) {
    struct Case {
        TColor Color;
        const char* Text;
    };
    // At least six hex digits are written, so 255 pads to $0000FF. Wider values such as $1FFFFFFF
    // keep every digit and read back to the same number.
    for (const Case& c : {Case{255, "$0000FF"}, Case{0, "$000000"}, Case{0xFFFFFF, "$FFFFFF"},
                          Case{0x1FFFFFFF, "$1FFFFFFF"}, Case{0xFFFFFFFF, "$FFFFFFFF"}}) {
        EXPECT_EQ(ColorField(c.Color), c.Text);
        TColor back = 1;
        EXPECT_TRUE(ParseColorField(c.Text, back));
        EXPECT_EQ(back, c.Color);
    }
    TColor color = 7;
    EXPECT_TRUE(ParseColorField("$ff00ff", color));
    EXPECT_EQ(color, 0xFF00FFu);
    EXPECT_TRUE(ParseColorField("14739688", color));
    EXPECT_EQ(color, clFormBg);
    // A negative decimal is taken as its 32-bit pattern, so -1 gives 0xFFFFFFFF.
    EXPECT_TRUE(ParseColorField("-1", color));
    EXPECT_EQ(color, 0xFFFFFFFFu);
    // $100000000 needs 33 bits and 4294967296 is 2^32, so both overflow. A leading '#' is not
    // taken as a hex prefix.
    for (const char* bad : {"zz", "", "$", "$100000000", "4294967296", "#FF0000"})
        EXPECT_FALSE(ParseColorField(bad, color)) << bad;
}

TEST(FieldText, FlagsTakeTheLowByte) {
    struct Case {
        const char* Text;
        bool Value;
    };
    // A flag is true when its low byte is non-zero. 256 is 0x100 with low byte 0, so false; 257 is
    // 0x101, so true; -1 has low byte 0xFF, so true.
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"2", true}, Case{"256", false},
                          Case{"257", true}, Case{"-1", true}}) {
        bool value = !c.Value;
        EXPECT_TRUE(ParseFlagField(c.Text, value)) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
    bool value = true;
    EXPECT_FALSE(ParseFlagField("yes", value));
    EXPECT_TRUE(value);
}

// Every byte value, control bytes included, maps to valid UTF-8 and back to the same byte. So no
// byte of the code page is lost on a load and save.
TEST(Cp1251, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    std::string back;
    ASSERT_TRUE(Utf8ToCp1251(utf8, back));
    EXPECT_EQ(back, all);
}

TEST(Cp1251, CyrillicAndPunctuationMapBothWays) {
    const std::string cp = "\xCE\xEA\xF0\xF3\xE6\xED\xEE\xF1\xF2\xFC \xA8\xB8 \x96 \xB9 \x88";
    EXPECT_EQ(Cp1251ToUtf8(cp), "Окружность Ёё – № €");
    std::string back;
    ASSERT_TRUE(Utf8ToCp1251("Окружность Ёё – № €", back));
    EXPECT_EQ(back, cp);
    // A refusal covers both a character the code page lacks and bytes that are not valid UTF-8.
    EXPECT_FALSE(Utf8ToCp1251("π-кривая", back)); // Greek has no place in the code page
    EXPECT_FALSE(Utf8ToCp1251("\xFF", back));
}

TEST(Cp1251, Utf8Validation) {
    struct Case {
        const char* Bytes;
        bool Valid;
    };
    for (const Case& c : {Case{"", true}, Case{"plain [Functions]", true}, Case{"Ёж €", true},
                          Case{"\xF0\x9F\x98\x80", true},  // a four-byte character
                          Case{"\xCE\xEA\xF0", false},     // code page 1251 text
                          Case{"\xC0\x80", false},         // overlong
                          Case{"\xE0\x80\xAF", false},     // overlong
                          Case{"\xED\xA0\x80", false},     // surrogate
                          Case{"\xF4\x90\x80\x80", false}, // past U+10FFFF
                          Case{"\xD0", false},             // cut short
                          Case{"\x80", false}}) {
        EXPECT_EQ(IsValidUtf8(c.Bytes), c.Valid) << c.Bytes;
    }
}

} // namespace

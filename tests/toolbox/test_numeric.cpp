// SPDX-License-Identifier: MIT
// Unit prefixes, values in text controls, interpolation, extremes, rounding up, colour
// components and the text fingerprint.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "platform/testing.h"

namespace {

// The pairs 9.99e-16 and 1e-15, 0.999 and 1.0, and 999.999 and 1000.0 fix the edges: a band
// includes its lower end and stops short of its upper one. Negative values take the band of their
// absolute value, and zero keeps the plain unit.
TEST(Numeric, AdjValUnitChoosesTheBandOfTheMagnitude) {
    const struct {
        double value;
        // Mostly written as the product, because the comparison below is exact and 1e-20 * 1e18
        // need not be the double nearest to 0.01.
        double scaled;
        const char *unit;
    } cases[] = {
        {0.0, 0.0, "V"},
        {1e-20, 1e-20 * 1e18, "aV"},
        {9.99e-16, 9.99e-16 * 1e18, "aV"},
        {1e-15, 1e-15 * 1e15, "fV"},
        {1e-12, 1e-12 * 1e12, "pV"},
        {1e-9, 1e-9 * 1e9, "nV"},
        {1e-6, 1e-6 * 1e6, "μV"},
        {0.0000123, 12.3, "μV"},
        {0.001, 1.0, "mV"},
        {0.999, 0.999 * 1000.0, "mV"},
        {1.0, 1.0, "V"},
        {999.999, 999.999, "V"},
        {1000.0, 1.0, "kV"},
        {1e6, 1e6 * 1e-6, "MV"},
        {1e9, 1e9 * 1e-9, "GV"},
        {1e12, 1e12 * 1e-12, "TV"},
        {1e15, 1e15 * 1e-15, "PV"},
        {1e18, 1e18 * 1e-18, "EV"},
        {5e21, 5e21 * 1e-18, "EV"},
        {-0.0025, -2.5, "mV"},
        {-1500.0, -1.5, "kV"},
    };
    for (const auto &c : cases) {
        // Filled beforehand so that a unit appended to the old text, or not written at all, fails
        // the comparison.
        char unit[16] = "garbage";
        const double scaled = QS_Adj_val_unit(c.value, "V", unit, 0);
        EXPECT_EQ(scaled, c.scaled) << "value " << c.value;
        EXPECT_STREQ(unit, c.unit) << "value " << c.value;
    }
    char unit[16];
    // Past the outermost bands there is no further prefix, so the number itself shrinks or grows:
    // 0.01 aV and 5000 EV.
    EXPECT_DOUBLE_EQ(QS_Adj_val_unit(1e-20, "V", unit, 0), 0.01);
    EXPECT_DOUBLE_EQ(QS_Adj_val_unit(5e21, "V", unit, 0), 5000.0);
}

TEST(Numeric, AdjValUnitMultipliesByTheBandConstant) {
    // 1001 / 1000 is 1.001, but 1001 * 0.001 rounds to the next double up.
    char unit[16];
    const double scaled = QS_Adj_val_unit(1001.0, "Hz", unit, 0);
    EXPECT_EQ(scaled, 1001.0 * 0.001);
    // Guards the check above: if product and quotient were the same double, it could not tell a
    // multiplication from a division.
    EXPECT_NE(scaled, 1001.0 / 1000.0);
    EXPECT_STREQ(unit, "kHz");
}

TEST(Numeric, MicroPrefixIsTheCp949MicroSign) {
    char unit[16];
    QS_Adj_val_unit(2.5e-6, "A", unit, 1);
    // The literal is split because A is a hexadecimal digit: written together, \xECA would be read
    // as a single escape.
    EXPECT_EQ(std::string(unit), "[\xA5\xEC"
                                 "A]");
    // Two brackets, two bytes for the prefix and one for the A. A UTF-8 micro sign would also take
    // two bytes, so the byte comparison above is what settles the encoding.
    EXPECT_EQ(std::strlen(unit), 5u);
}

TEST(Numeric, AdjValUnitBrackets) {
    const struct {
        double value;
        // The row with 7 shows that any non-zero value asks for brackets, not just 1.
        int bracket;
        const char *unit;
    } cases[] = {
        {0.0, 1, "[V]"}, {0.0, 0, "V"}, {0.0025, 1, "[mV]"}, {2.0, 1, "[V]"}, {2.0, 7, "[V]"},
    };
    for (const auto &c : cases) {
        char unit[16];
        QS_Adj_val_unit(c.value, "V", unit, c.bracket);
        EXPECT_STREQ(unit, c.unit);
    }
}

// Between points the segment's slope applies: 15 gives 100 + 5 * 30 = 250. Outside the table the
// nearest segment is extended, so 30 gives 400 + 10 * 30 = 700 and -5 gives -5 * 10 = -50.
TEST(Numeric, LinearInterpFollowsTheTableAndExtendsItsEnds) {
    const double x[] = {0, 10, 20};
    const double y[] = {0, 100, 400};
    const struct {
        double x;
        double y;
    } cases[] = {
        {5, 50}, {10, 100}, {15, 250}, {-5, -50}, {30, 700}, {0, 0}, {20, 400}, {12.5, 175},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QS_LinearInterp(x, y, 3, c.x), c.y) << "x " << c.x;
}

TEST(Numeric, LinearInterpReturnsAStoredPointUnchanged) {
    // 0.1 + 0.2 is not 0.3: the stored y must come back as it is, not recomputed on a segment.
    const double x[] = {0.0, 0.3, 1.0};
    const double y[] = {0.0, 0.1 + 0.2, 7.0};
    // The query is the same literal as the stored x, so the two doubles are equal and the lookup
    // can match exactly.
    EXPECT_EQ(QS_LinearInterp(x, y, 3, 0.3), 0.1 + 0.2);
}

// A single point has no slope to extend, so its y is returned for an x far away. With a count of 0
// the result is 0.0 although the array holds a 9.0: the count decides what may be read.
TEST(Numeric, LinearInterpWithTooFewPointsStaysInsideTheTable) {
    const double x[] = {4.0};
    const double y[] = {9.0};
    EXPECT_EQ(QS_LinearInterp(x, y, 1, 100.0), 9.0);
    EXPECT_EQ(QS_LinearInterp(x, y, 0, 100.0), 0.0);
}

TEST(Numeric, FindMaxMinReadsEachElementType) {
    const std::int8_t bytes[] = {3, static_cast<std::int8_t>(0xFF), -7, 12};
    const std::int32_t ints[] = {-70000, 5, 123456};
    const float floats[] = {1.5f, -2.25f, 0.5f};
    const double doubles[] = {1e300, -1e-300, -4.0};
    const struct {
        const void *array;
        // Selects how the untyped array is read: 1 for signed bytes, 2 and 3 for 32-bit integers,
        // 4 for float and 5 for double.
        int type;
        int count;
        double max;
        double min;
    } cases[] = {
        {bytes, 1, 4, 12, -7},        {bytes, 1, 2, 3, -1}, // 0xFF is -1, not 255
        {ints, 2, 3, 123456, -70000}, {ints, 3, 3, 123456, -70000},
        {floats, 4, 3, 1.5, -2.25},   {doubles, 5, 3, 1e300, -4.0},
    };
    for (const auto &c : cases) {
        // The search extends what it is given, so the seeds lie beyond every element; starting
        // both from 0 would hide a maximum below zero or a minimum above it.
        double max = -INFINITY, min = INFINITY;
        Find_Max_Min_value(c.array, c.type, c.count, &max, &min);
        EXPECT_EQ(max, c.max) << "type " << c.type;
        EXPECT_EQ(min, c.min) << "type " << c.type;
    }
}

TEST(Numeric, FindMaxMinExtendsTheCallersSeeds) {
    const double first[] = {2.0, 3.0};
    const double second[] = {-1.0, 2.5};
    double max = 100.0, min = 100.0;
    // A count of 0 reads nothing and leaves both seeds as they were.
    Find_Max_Min_value(first, 5, 0, &max, &min);
    EXPECT_EQ(max, 100.0);
    EXPECT_EQ(min, 100.0);

    // Seeding both from an element lets one search run over several arrays: the first call raises
    // the maximum to 3.0, the second lowers the minimum to -1.0 and keeps that 3.0.
    max = min = first[0];
    Find_Max_Min_value(first, 5, 2, &max, &min);
    Find_Max_Min_value(second, 5, 2, &max, &min);
    EXPECT_EQ(max, 3.0);
    EXPECT_EQ(min, -1.0);
}

// Body of the death test below, run in a child process. The result goes to stderr because
// EXPECT_EXIT matches its pattern there. The seeds lie either side of zero, so comparing a zero
// moves both to 0, while reading the -8.0 would leave the maximum at -1.
void reportUnknownTypeSearch() {
    const double values[] = {-8.0, 3.5};
    double max = -1.0;
    double min = 1.0;
    Find_Max_Min_value(values, 9, 1, &max, &min);
    std::fprintf(stderr, "max %g min %g\n", max, min);
    std::exit(0);
}

TEST(Numeric, FindMaxMinWithAnUnknownTypeBeforeAnyElementReadComparesZero) {
    // Only a process in which no element was read yet can show it: the threadsafe style runs
    // the statement in a fresh run of this test program, where the earlier cases have not run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(reportUnknownTypeSearch(), ::testing::ExitedWithCode(0), "max 0 min 0\n");
}

// The element last read outlives the call. The first search ends on 3.5, and the second, with type
// 0, reads nothing new and compares that 3.5 in each round, so the order of the two calls matters.
TEST(Numeric, FindMaxMinWithAnUnknownTypeComparesTheLastElementRead) {
    const double values[] = {-8.0, 3.5};
    double max = -1.0, min = 1.0;
    Find_Max_Min_value(values, 5, 2, &max, &min);
    // New seeds on the far side of 3.5 in both directions, so both results have to come from the
    // second call.
    max = -100.0;
    min = 100.0;
    Find_Max_Min_value(values, 0, 3, &max, &min);
    EXPECT_EQ(max, 3.5);
    EXPECT_EQ(min, 3.5);
}

TEST(Numeric, CeilRoundsUpAndTruncatesTowardZero) {
    const struct {
        double value;
        int expected;
    } cases[] = {
        {2.0, 2},
        {2.1, 3},
        {-2.5, -2},
        {-0.5, 0},
        {0.0000001, 1},
        {0.0, 0},
        {-3.0, -3},
        {1e9, 1000000000},
        // Beyond the int range the result is held at its nearest end instead of undefined.
        {2147483646.5, INT_MAX},
        {1e300, INT_MAX},
        {-2147483648.0, INT_MIN},
        {-1e300, INT_MIN},
        {std::nan(""), 0},
        {HUGE_VAL, INT_MAX},
        {-HUGE_VAL, INT_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QS_ceil(c.value), c.expected) << c.value;
}

// The rows fit 1 plus the bytes after the first, with the second counted twice: "ab" gives 1 + 98
// + 98 = 197, "abc" adds 99 for 296. A lone byte gives 1 whatever it is. Bytes count as signed,
// hence 1 - 95 - 95 = -189.
TEST(Numeric, ThinkValCountsTheSecondByteTwiceAndSkipsTheFirst) {
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"", 0},
        {"a", 1},
        {"\x80", 1},
        {"ab", 197},
        {"zb", 197},
        {"abc", 296},
        {"가", -189}, // B0 A1: the second byte counts as -95
        {"\xB0\xA1", -189},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QS_ThinkVal(c.text), c.expected) << "text \"" << c.text << "\"";
}

// With the top byte set the colour is a negative int, so a shift that carries the sign along must
// not leak into the red component.
TEST(Numeric, ColourComponentsIgnoreTheTopByte) {
    const struct {
        int colour;
        int r, g, b;
    } cases[] = {
        {0x123456, 0x12, 0x34, 0x56},
        {static_cast<int>(0xFF123456u), 0x12, 0x34, 0x56},
        {0x00FFFFFF, 255, 255, 255},
        {0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QS_GetR(c.colour), c.r);
        EXPECT_EQ(QS_GetG(c.colour), c.g);
        EXPECT_EQ(QS_GetB(c.colour), c.b);
    }
}

class NumericControls : public ::testing::Test {
protected:
    void SetUp() override {
        panel = LoadPanel(0, HB_TEST_SOURCE_DIR "/data/toolbox_panels.uir", 1);
        // If loading fails, gtest skips the test body, so no case works on an invalid handle.
        ASSERT_GT(panel, 0);
    }
    void TearDown() override { DiscardPanel(panel); }

    // Reads back what the control displays, so the cases check the effect on the panel.
    std::string shown() const { return platform_test::shownText(panel, kString); }

    static constexpr int kString = 3;
    int panel = -1;
};

// A null format means six significant digits in the style of %g, which turns to an exponent for
// very large or small values. The width in "%5.1f V" pads 2.5 to five characters.
TEST_F(NumericControls, SetStringValFormatsWithTheCallersFormatOrSixDigits) {
    const struct {
        double value;
        const char *format;
        const char *expected;
    } cases[] = {
        {M_PI, nullptr, "3.14159"},          {1e-7, nullptr, "1e-07"},
        {1234567.0, nullptr, "1.23457e+06"}, {M_PI, "%.2f", "3.14"},
        {2.5, "%5.1f V", "  2.5 V"},
    };
    for (const auto &c : cases) {
        QS_SetStringVal(panel, kString, c.value, c.format);
        EXPECT_EQ(shown(), c.expected);
    }
}

TEST_F(NumericControls, SetStringValCutsALongTextToItsBuffer) {
    // 300 characters into the 260-byte buffer: 259 of them and the terminator.
    QS_SetStringVal(panel, kString, 1.0, "%0300.1f");
    // The padding puts 297 zeros before "1.0", so the part that is kept holds zeros only.
    EXPECT_EQ(shown(), std::string(259, '0'));
}

// Leading spaces are skipped and conversion stops at the first character that cannot belong to the
// number; text without a number gives 0.
TEST_F(NumericControls, GetStringValConvertsLikeAtof) {
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"12.5 kHz", 12.5}, {"  -3e2x", -300.0}, {"abc", 0.0}, {"", 0.0}, {"7", 7.0},
    };
    for (const auto &c : cases) {
        ASSERT_GE(SetCtrlVal(panel, kString, c.text), 0);
        // Starts at -1.0 so that the rows expecting 0 prove that the output was written.
        double out = -1.0;
        EXPECT_EQ(QS_GetStringVal(panel, kString, &out), c.expected) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
        EXPECT_EQ(QS_GetStringVal(panel, kString, nullptr), c.expected) << c.text;
    }
}

// An unknown control and an unknown panel both give 0.0, and the output is overwritten too, so a
// caller cannot tell this from a control that shows 0.
TEST_F(NumericControls, GetStringValOfAFailedReadIsZero) {
    double out = -1.0;
    EXPECT_EQ(QS_GetStringVal(panel, 99, &out), 0.0);
    EXPECT_EQ(out, 0.0);
    EXPECT_EQ(QS_GetStringVal(-5, kString, nullptr), 0.0);
}

// The value has exactly six significant digits, as many as the default format keeps; a seventh
// would be lost on the way.
TEST_F(NumericControls, SetStringValRoundTripsThroughGetStringVal) {
    QS_SetStringVal(panel, kString, -0.000123456, nullptr);
    EXPECT_EQ(QS_GetStringVal(panel, kString, nullptr), -0.000123456);
}

TEST_F(NumericControls, AdjValUnitDisplayShowsScaledValueAndUnit) {
    const struct {
        double value;
        const char *unit;
        int bracket;
        const char *expected;
    } cases[] = {
        {1500.0, "Hz", 0, "1.5 kHz"}, {0.0000123, "A", 1, "12.3 [μA]"},    {0.0, "V", 1, "0 [V]"},
        {-0.0025, "V", 0, "-2.5 mV"}, {1234567.0, "Hz", 0, "1.23457 MHz"},
    };
    for (const auto &c : cases) {
        QS_SetStringVal_AdjValUnit(panel, kString, c.value, c.unit, c.bracket);
        EXPECT_EQ(shown(), c.expected);
    }
}

// Below three, negative counts included, the digits are ignored and six are used. From three on
// they count significant digits, not decimals: 3 turns 1.2345 into 1.23.
TEST_F(NumericControls, AdjValUnit2UsesTheDigitsFromThreeUp) {
    const struct {
        double value;
        int digits;
        const char *expected;
    } cases[] = {
        {1234.5, 2, "1.2345 kV"}, {1234.5, -4, "1.2345 kV"},    {1234.5, 3, "1.23 kV"},
        {1234.5, 5, "1.2345 kV"}, {1234567.0, 2, "1.23457 MV"}, {1234567.0, 7, "1.234567 MV"},
    };
    for (const auto &c : cases) {
        QS_SetStringVal_AdjValUnit2(panel, kString, c.value, "V", c.digits, 0);
        EXPECT_EQ(shown(), c.expected) << "digits " << c.digits;
    }
}

TEST_F(NumericControls, DisplayTextsAreCutToTheirBuffers) {
    // The unit text holds 11 bytes, the display text 51.
    QS_SetStringVal_AdjValUnit(panel, kString, 1500.0, "VoltsPerMeterSquared", 0);
    // The prefix counts towards the 11 bytes, which leaves ten for the unit itself.
    EXPECT_EQ(shown(), "1.5 kVoltsPerMe");

    QS_SetStringVal_AdjValUnit2(panel, kString, 1500.0, "VoltsPerMeterSquared", 4, 1);
    // The opening bracket takes a byte as well, and the closing one falls to the cut.
    EXPECT_EQ(shown(), "1.5 [kVoltsPerM");

    // One third of a volt is shown in mV, and 80 digits alone overfill the display text, so no
    // unit is left at the end.
    QS_SetStringVal_AdjValUnit2(panel, kString, 1.0 / 3.0, "V", 80, 0);
    const std::string text = shown();
    EXPECT_EQ(text.size(), 51u);
    EXPECT_EQ(text.substr(0, 6), "333.33");

    // A cut never leaves half of a Korean character: "[μa볼트볼트" is 12 bytes.
    QS_SetStringVal_AdjValUnit(panel, kString, 2e-6, "a볼트볼트볼", 1);
    // The unit ends at 10 bytes, 1 + 2 + 1 + 3 * 2, because the eleventh would be the first half
    // of the next syllable.
    EXPECT_EQ(shown(), "2 [μa볼트볼");
}

} // namespace

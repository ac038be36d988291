// SPDX-License-Identifier: MIT
// CP949 <-> UTF-16 at the toolkit boundary, against byte sequences written out by hand.
#include <gtest/gtest.h>
#include <string>

#include "textcodec.h"

namespace {

// Checks conversion between UTF-16 text and CP949 bytes in both directions, including malformed
// input, unmappable characters and buffers too small for the text. Expected bytes are spelled out
// as escapes, so the codec is not measured against its own output. Many comparisons pass both
// sides through the hex helper, which makes a mismatch readable whatever the encoding of the
// terminal.
std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // A signed 0xBE would be negative and index before the table; as unsigned it splits into 11
    // and 14, printed BE.
    for (unsigned char b : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

struct RoundTrip {
    const char *utf8;
    const char *cp949;
};

const RoundTrip roundTrips[] = {
    {"", ""},
    {"Hourbook v1.0.006", "Hourbook v1.0.006"},
    {"업무", "\xBE\xF7\xB9\xAB"},
    {"교회 가정 기타", "\xB1\xB3\xC8\xB8 \xB0\xA1\xC1\xA4 \xB1\xE2\xC5\xB8"},
    {"갂", "\x81\x41"}, // a syllable only the extended (UHC) range holds
    {"€", "\xA2\xE6"},
    {"파일이 저장되지 않았습니다. 저장할까요?",
     "\xC6\xC4\xC0\xCF\xC0\xCC \xC0\xFA\xC0\xE5\xB5\xC7\xC1\xF6 \xBE\xCA\xBE\xD2\xBD\xC0\xB4\xCF"
     "\xB4\xD9. \xC0\xFA\xC0\xE5\xC7\xD2\xB1\xEE\xBF\xE4?"},
};

TEST(TextCodec, KoreanAndAsciiConvertBothWays) {
    for (const RoundTrip &t : roundTrips) {
        const QString text = QString::fromUtf8(t.utf8);
        EXPECT_EQ(hex(textcodec::toCp949(text)), hex(t.cp949)) << t.utf8;
        EXPECT_EQ(textcodec::fromCp949(t.cp949), text) << t.utf8;
    }
}

TEST(TextCodec, InvalidBytesShowAsReplacementCharacters) {
    struct Case {
        std::string bytes;
        const char *utf8;
    } cases[] = {
        {"A\x80Z", "A\uFFFDZ"},  // not a lead byte
        {"A\xFFZ", "A\uFFFDZ"},  // not a lead byte either
        {"\xC9\x41", "\uFFFDA"}, // bad pair: the ASCII second byte survives
        {"\xFE\xFE"
         "A",
         "\uFFFDA"},                           // bad pair of high bytes goes as one
        {"\xBE\xF7\xB9", "업\uFFFD"},          // cut after a lead byte
        {std::string("\xBE\xF7\0Z", 4), "업"}, // the terminator ends the text
    };
    // c_str() passes no length, so the case with an embedded NUL decodes two bytes, while hex
    // still prints all four.
    for (const Case &c : cases)
        EXPECT_EQ(textcodec::fromCp949(c.bytes.c_str()), QString::fromUtf8(c.utf8)) << hex(c.bytes);
    // Given a length, the NUL counts as text. The expected UTF-8 takes 3 + 1 + 3 = 7 bytes.
    EXPECT_EQ(textcodec::fromCp949("\xBE\xF7\0\xB9\xAB", 5), QString::fromUtf8("업\0무", 7));
    EXPECT_TRUE(textcodec::fromCp949(nullptr).isEmpty());
}

TEST(TextCodec, CharactersOutsideCp949BecomeQuestionMarks) {
    // The emoji is a surrogate pair, two UTF-16 units, yet yields one mark.
    EXPECT_EQ(textcodec::toCp949(QString::fromUtf8("a😀b")), "a?b"); // one mark per character
    EXPECT_EQ(hex(textcodec::toCp949(QString::fromUtf8("업ą무"))), "BE F7 3F B9 AB");
    const QChar loneSurrogate(0xD800);
    EXPECT_EQ(textcodec::toCp949(QString(loneSurrogate) + QLatin1Char('x')), "?x");
}

TEST(TextCodec, BoundedCopyNeverSplitsATwoByteCharacter) {
    const QString text = QString::fromUtf8("a업무");
    // The size includes the terminator: 5 leaves four bytes for text, "a업" takes three, and 무
    // needs two, so it is dropped whole.
    struct Case {
        int size;
        const char *expected;
    } cases[] = {
        {0, nullptr},
        {1, ""},
        {2, "a"},
        {3, "a"},
        {4, "a\xBE\xF7"},
        {5, "a\xBE\xF7"},
        {6, "a\xBE\xF7\xB9\xAB"},
        {64, "a\xBE\xF7\xB9\xAB"},
    };
    for (const Case &c : cases) {
        char buffer[80];
        std::memset(buffer, 'X', sizeof buffer);
        const int n = textcodec::toCp949(text, buffer, c.size);
        if (!c.expected) {
            EXPECT_EQ(n, 0);
            EXPECT_EQ(buffer[0], 'X') << "nothing may be written into a zero-sized buffer";
            continue;
        }
        EXPECT_EQ(hex(buffer), hex(c.expected)) << "size " << c.size;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
        // The buffer has 80 bytes, so this index stays inside it even for size 64.
        EXPECT_EQ(buffer[c.size], 'X') << "written past the buffer, size " << c.size;
    }
    EXPECT_EQ(textcodec::toCp949(text, nullptr, 10), 0);
}

} // namespace

// SPDX-License-Identifier: MIT
// The date-time record: filling, clearing, formatting and its 7-byte file form.
#include <cstdio>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <string>

#include "QS_Toolbox.h"
#include "platform/testing.h"
#include "support/local_time.h"
#include "support/test_files.h"

// QS_DATETIME lives in the global namespace, so its comparison must too.
static bool operator==(const QS_DATETIME &a, const QS_DATETIME &b) {
    // Compares field by field because memcmp would also take in any padding after the 7 bytes of
    // data.
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

// The one-byte fields are cast to int because a stream prints a signed char as a character: a
// second of 7 would come out as a control code.
static std::ostream &operator<<(std::ostream &os, const QS_DATETIME &r) {
    return os << r.year << "-" << int(r.month) << "-" << int(r.day) << " " << int(r.hour) << ":"
              << int(r.minute) << ":" << int(r.second);
}

namespace {

// Takes ints so that tables can hold plain numbers, then narrows them. A value outside a field's
// range wraps without a message: year 65536 would be stored as 0.
QS_DATETIME record(int year, int month, int day, int hour, int minute, int second) {
    QS_DATETIME r;
    r.year = static_cast<unsigned short>(year);
    r.month = static_cast<signed char>(month);
    r.day = static_cast<signed char>(day);
    r.hour = static_cast<signed char>(hour);
    r.minute = static_cast<signed char>(minute);
    r.second = static_cast<signed char>(second);
    return r;
}

const QS_DATETIME kNewYearsEve = record(2004, 12, 31, 9, 5, 7);

// The three records below, by hand: year low byte first, then month, day, hour, minute, second.
const QS_DATETIME kThree[3] = {record(2004, 12, 31, 9, 5, 7), record(1999, 1, 2, 23, 59, 60),
                               record(65535, 127, -1, 0, 0, 0)};
// The length must be given because the last record ends in zero bytes, where a plain C string
// would stop. 2004 is 0x07D4, hence D4 07; the day -1 is stored as FF.
const std::string kThreeBytes("\xD4\x07\x0C\x1F\x09\x05\x07"
                              "\xCF\x07\x01\x02\x17\x3B\x3C"
                              "\xFF\xFF\x7F\xFF\x00\x00\x00",
                              21);

// Tests in one process share the directory and reuse some names, so each test writes its file
// before reading it.
std::string path(const char *name) {
    return testfiles::tempDir() + "/" + name;
}

TEST(DateTime, GenerateStringFixedFormats) {
    // Codes 0 and 1 give the date, 10 the time, 20 and 21 both. Numeric dates pad month and day to
    // two digits, Korean ones do not. The year is padded with zeros, unlike the blank that
    // QS_Generate_Date_string puts before a short year.
    const struct {
        QS_DATETIME r;
        int code;
        const char *expected;
    } cases[] = {
        {kNewYearsEve, 0, "2004-12-31"},
        {kNewYearsEve, 1, "2004년 12월 31일"},
        {kNewYearsEve, 10, "09:05:07"},
        {kNewYearsEve, 20, "2004-12-31 09:05:07"},
        {kNewYearsEve, 21, "2004년 12월 31일 09:05:07"},
        {record(0, 0, 0, 0, 0, 0), 0, "0000-00-00"},
        {record(0, 0, 0, 0, 0, 0), 10, "00:00:00"},
        {record(7, 3, 4, 0, 0, 0), 1, "0007년 3월 4일"},
        // The year is unsigned, the one-byte fields are signed.
        {record(65535, -1, -128, 0, 0, 0), 0, "65535--1--128"},
    };
    for (const auto &c : cases) {
        char out[64] = "";
        QS_DATETIME_Generate_String(&c.r, out, c.code);
        EXPECT_STREQ(out, c.expected) << "code " << c.code;
    }

    // Code 21 is the longest text: 25 bytes, with 년 B3E2, 월 BFF9, 일 C0CF.
    char out[64];
    QS_DATETIME_Generate_String(&kNewYearsEve, out, 21);
    EXPECT_EQ(std::string(out), "2004\xB3\xE2 12\xBF\xF9 31\xC0\xCF 09:05:07");
}

TEST(DateTime, GenerateStringWithTheCallersFormat) {
    // With code 30 the buffer carries the format in and the text out, so the export has to take
    // its own copy of the format before it writes.
    char out[64] = "%04d-%02d-%02d %02d:%02d:%02d";
    QS_DATETIME_Generate_String(&kNewYearsEve, out, 30);
    char fixed[64];
    QS_DATETIME_Generate_String(&kNewYearsEve, fixed, 20);
    EXPECT_STREQ(out, fixed);

    char korean[64] = "%d/%d/%d %d시 %d분 %d초";
    QS_DATETIME_Generate_String(&kNewYearsEve, korean, 30);
    EXPECT_STREQ(korean, "2004/12/31 9시 5분 7초");
}

TEST(DateTime, GenerateStringCutsAFormatLongerThanItsBuffer) {
    // The format buffer holds 99 bytes: "x" * 97 + "%0" would be left, and the unfinished
    // conversion is dropped rather than handed to printf.
    const std::string format = std::string(97, 'x') + "%04d";
    char out[200];
    // std::string::copy adds no terminator, so the next line must. The format is 97 + 4 = 101
    // bytes long, two more than are kept.
    format.copy(out, format.size());
    out[format.size()] = '\0';
    QS_DATETIME_Generate_String(&kNewYearsEve, out, 30);
    EXPECT_EQ(std::string(out), std::string(97, 'x'));

    // 95 + 4 = 99 bytes is the longest format taken whole, so the conversion at its end still
    // works.
    const std::string fits = std::string(95, 'y') + "%04d";
    fits.copy(out, fits.size());
    out[fits.size()] = '\0';
    QS_DATETIME_Generate_String(&kNewYearsEve, out, 30);
    EXPECT_EQ(std::string(out), std::string(95, 'y') + "2004");

    // "%%" is a whole conversion and stays.
    const std::string percent = std::string(97, 'z') + "%%";
    // 97 + 2 = 99 bytes also just fits. The kept format ends in a percent sign, so a check of the
    // last byte alone would wrongly take it for an unfinished conversion.
    percent.copy(out, percent.size());
    out[percent.size()] = '\0';
    QS_DATETIME_Generate_String(&kNewYearsEve, out, 30);
    EXPECT_EQ(std::string(out), std::string(97, 'z') + "%");
}

TEST(DateTime, GenerateStringWithAnUnknownCodeLeavesTheBuffer) {
    // Most of these lie next to a valid code, so a range test in place of exact matches would be
    // caught.
    for (int code : {2, 11, 22, 31, -1, 99}) {
        char out[64] = "as it was";
        QS_DATETIME_Generate_String(&kNewYearsEve, out, code);
        EXPECT_STREQ(out, "as it was") << "code " << code;
    }
}

using test_support::localTime;

TEST(DateTime, GetBreaksACalendarTimeIntoLocalFields) {
    // The time is built and split in the same local zone, so the expected fields hold wherever the
    // test runs.
    const time_t t = localTime(2004, 12, 31, 9, 5, 7);

    // Every field starts different from its expected value, so one that is not written shows.
    QS_DATETIME r = record(1, 1, 1, 1, 1, 1);
    QS_DATETIME_Get(&r, t);
    EXPECT_EQ(r, kNewYearsEve);

    QS_DATETIME_Get(&r, t + 86400 - 7 * 3600); // the next day, 02:05:07
    EXPECT_EQ(r, record(2005, 1, 1, 2, 5, 7));
}

TEST(DateTime, GetResetsTheRecordForATimeOutOfItsRange) {
    // The year has 16 bits: 65536 would read as year 0, -1 as 65535.
    const struct {
        time_t t;
        QS_DATETIME expected;
    } cases[] = {
        {localTime(65535, 12, 31, 23, 59, 59), record(65535, 12, 31, 23, 59, 59)},
        {localTime(65536, 1, 1, 0, 0, 0), record(0, 0, 0, 0, 0, 0)},
        {localTime(0, 1, 1, 0, 0, 0), record(0, 1, 1, 0, 0, 0)},
        {localTime(-1, 12, 31, 23, 59, 59), record(0, 0, 0, 0, 0, 0)},
        {std::numeric_limits<time_t>::max(), record(0, 0, 0, 0, 0, 0)},
        {std::numeric_limits<time_t>::min(), record(0, 0, 0, 0, 0, 0)},
    };
    for (const auto &c : cases) {
        // Starting from a filled record tells a reset apart from a record left alone.
        QS_DATETIME r = kNewYearsEve;
        QS_DATETIME_Get(&r, c.t);
        EXPECT_EQ(r, c.expected) << "time " << c.t;
    }
}

TEST(DateTime, GetCurrentReadsThePlatformClock) {
    platform_test::setLocalClock(2004, 12, 31, 9, 5, 7);
    QS_DATETIME r{};
    QS_DATETIME_Get_Current(&r);
    EXPECT_EQ(r, kNewYearsEve);

    // A second reading, on a leap day, shows that the first was not kept.
    platform_test::setLocalClock(2024, 2, 29, 23, 59, 59);
    QS_DATETIME_Get_Current(&r);
    EXPECT_EQ(r, record(2024, 2, 29, 23, 59, 59));
}

TEST(DateTime, ResetClearsEveryField) {
    QS_DATETIME r = kNewYearsEve;
    QS_DATETIME_Reset(&r);
    EXPECT_EQ(r, record(0, 0, 0, 0, 0, 0));
}

TEST(DateTime, WriteProducesSevenBytesPerRecord) {
    const std::string file = path("three.bin");
    FILE *fp = std::fopen(file.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fwrite_QS_DATETIME(kThree, 3, fp), 3);
    std::fclose(fp);
    // Three records make 21 bytes. Structs written whole, each padded to 8 bytes, would make 24.
    EXPECT_EQ(testfiles::readAll(file), kThreeBytes);
}

TEST(DateTime, ReadTakesRecordsFromHandWrittenBytes) {
    const std::string file = path("three.bin");
    testfiles::writeAll(file, kThreeBytes);
    QS_DATETIME got[3] = {};
    FILE *fp = std::fopen(file.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fread_QS_DATETIME(got, 3, fp), 3);
    std::fclose(fp);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[i], kThree[i]) << "record " << i;
}

TEST(DateTime, RecordsMixWithOtherDataInOneStream) {
    // The exports neither open, position nor close: a count written by the caller stays in front.
    const std::string file = path("mixed.bin");
    FILE *fp = std::fopen(file.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fputs("HDR", fp);
    EXPECT_EQ(fwrite_QS_DATETIME(kThree, 2, fp), 2);
    std::fputs("END", fp);
    std::fclose(fp);
    // Two records of 7 bytes are the first 14 of the expected bytes.
    EXPECT_EQ(testfiles::readAll(file), "HDR" + kThreeBytes.substr(0, 14) + "END");

    fp = std::fopen(file.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    char head[4] = "";
    ASSERT_EQ(std::fread(head, 1, 3, fp), 3u);
    QS_DATETIME got[2] = {};
    EXPECT_EQ(fread_QS_DATETIME(got, 2, fp), 2);
    // The next byte being the E of "END" shows that the read took exactly 14 bytes and did not run
    // ahead.
    EXPECT_EQ(std::fgetc(fp), 'E');
    std::fclose(fp);
    EXPECT_EQ(got[0], kThree[0]);
    EXPECT_EQ(got[1], kThree[1]);
}

TEST(DateTime, ReadPastTheEndReturnsOneLessAndKeepsWhatWasRead) {
    const std::string file = path("three.bin");
    testfiles::writeAll(file, kThreeBytes);
    const QS_DATETIME untouched = record(1111, 11, 11, 11, 11, 11);
    QS_DATETIME got[5] = {untouched, untouched, untouched, untouched, untouched};
    FILE *fp = std::fopen(file.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    // The result is the count asked for minus one, not the number read: three records arrive, yet
    // 5 gives 4. A caller can only compare it with the count.
    EXPECT_EQ(fread_QS_DATETIME(got, 5, fp), 4);
    std::fclose(fp);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(got[i], kThree[i]) << "record " << i;
    // The read failed at got[3], whose content is not checked; the element after it must not be
    // touched.
    EXPECT_EQ(got[4], untouched);
}

TEST(DateTime, ReadOfATruncatedRecordFails) {
    const std::string file = path("short.bin");
    // 13 bytes are one whole record and six bytes of the next, which lacks only its second.
    testfiles::writeAll(file, kThreeBytes.substr(0, 13));
    QS_DATETIME got[2] = {};
    FILE *fp = std::fopen(file.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fread_QS_DATETIME(got, 2, fp), 1);
    std::fclose(fp);
    EXPECT_EQ(got[0], kThree[0]);
}

TEST(DateTime, NothingMovesForACountOfZeroOrLess) {
    const std::string file = path("empty.bin");
    FILE *fp = std::fopen(file.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    // A count of zero or less comes back unchanged, which equals the count and so reads as
    // success.
    EXPECT_EQ(fwrite_QS_DATETIME(kThree, 0, fp), 0);
    EXPECT_EQ(fwrite_QS_DATETIME(kThree, -2, fp), -2);
    std::fclose(fp);
    EXPECT_EQ(testfiles::readAll(file), "");

    testfiles::writeAll(file, kThreeBytes);
    fp = std::fopen(file.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    QS_DATETIME got = record(5, 5, 5, 5, 5, 5);
    EXPECT_EQ(fread_QS_DATETIME(&got, 0, fp), 0);
    EXPECT_EQ(fread_QS_DATETIME(&got, -1, fp), -1);
    // The position is still 0, so the two calls consumed nothing from a file that does hold
    // records.
    EXPECT_EQ(std::ftell(fp), 0L);
    std::fclose(fp);
    EXPECT_EQ(got, record(5, 5, 5, 5, 5, 5));
}

TEST(DateTime, FailedWriteReturnsOneLessWhicheverRecordFailed) {
    // A full disk: every write fails at once.
    FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Without a buffer the error surfaces inside the export. Otherwise the 21 bytes would wait in
    // the stream's buffer and fail only at fclose, after the result was returned.
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(fwrite_QS_DATETIME(kThree, 3, full), 2);
    std::fclose(full);

    // Room for one record and a half: the second record fails, and the result is still count - 1.
    char memory[10];
    // The first record takes 7 of the 10 bytes, which leaves 3 for the second.
    FILE *small = fmemopen(memory, sizeof memory, "wb");
    ASSERT_NE(small, nullptr);
    std::setvbuf(small, nullptr, _IONBF, 0);
    EXPECT_EQ(fwrite_QS_DATETIME(kThree, 3, small), 2);
    std::fclose(small);
    // Compares the first record only; what remains of the second is left open.
    EXPECT_EQ(std::string(memory, 7), kThreeBytes.substr(0, 7));

    // A stream opened for reading cannot be written.
    const std::string file = path("readonly.bin");
    testfiles::writeAll(file, "");
    FILE *input = std::fopen(file.c_str(), "rb");
    ASSERT_NE(input, nullptr);
    // One less than a count of 1 is 0, so here zero means failure, while for a count of 0 it means
    // success.
    EXPECT_EQ(fwrite_QS_DATETIME(kThree, 1, input), 0);
    std::fclose(input);
}

} // namespace

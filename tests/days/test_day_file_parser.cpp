// SPDX-License-Identifier: MIT
// The day file's bytes in memory: the parser gives what Open_Hourbook_Data gives for the same
// bytes, reads nothing past the largest file a record can hold, and the encoder writes exactly
// the bytes of the documented layout.
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Hourbook_DayFile.h"
#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace {

struct Storage {
    std::vector<TASK_ITEM> items;
    DAY_RECORD record{};
    explicit Storage(int capacity) : items(static_cast<size_t>(capacity)) {
        std::memset(items.data(), 0x5A, items.size() * sizeof(TASK_ITEM));
        record.items = items.data();
        record.capacity = capacity;
        record.year = 1999;
        record.count = 7;
    }
    std::string bytes() const {
        return std::string(reinterpret_cast<const char *>(items.data()),
                           items.size() * sizeof(TASK_ITEM)) +
               std::to_string(record.year) + "/" + std::to_string(record.month) + "/" +
               std::to_string(record.day) + "/" + std::to_string(record.count);
    }
};

class DayFileParser : public AppEnvironment {};

TEST_F(DayFileParser, SameResultAndRecordAsOpeningTheFile) {
    using namespace daybytes;
    const std::string one = item(60, 120, "업무", "t", "s", "d");
    const std::string full = header(10, 2024, 3, 4, 100) + [&] {
        std::string all;
        for (int i = 0; i < 100; ++i)
            all += one;
        return all;
    }();
    const struct {
        const char *name;
        std::string bytes;
        int result;
    } cases[] = {
        {"empty", "", -1},
        {"signature only", std::string("Hourbook Data File", 19), -3},
        {"nineteenth byte not zero",
         std::string("Hourbook Data FileX") + header(10, 1, 1, 1, 0).substr(19), 1},
        {"version 9", header(9, 2024, 3, 4, 0), -2},
        {"header cut", header(10, 2024, 3, 4, 0).substr(0, 30), -3},
        {"no items", header(10, 2024, 3, 4, 0), 1},
        {"one item", header(10, 2024, 3, 4, 1) + one, 1},
        {"item cut by a byte", header(10, 2024, 3, 4, 1) + one.substr(1), -3},
        {"bytes after the items", header(10, 2024, 3, 4, 1) + one + "trailing", 1},
        {"full day", full, 1},
        // Bytes past the largest file a record can hold are never read.
        {"full day and more", full + std::string(100000, 'x'), 1},
        {"above capacity", header(10, 2024, 3, 4, 101) + one, -3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Storage parsed(100), opened(100);
        const int result =
            Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(c.bytes.data()),
                                c.bytes.size(), &parsed.record);
        EXPECT_EQ(result, c.result);
        const std::string path = file("case.dat");
        testfiles::writeAll(path, c.bytes);
        EXPECT_EQ(Open_Hourbook_Data(path.c_str(), &opened.record), c.result);
        EXPECT_TRUE(parsed.bytes() == opened.bytes());
        if (result != 1) {
            EXPECT_TRUE(parsed.bytes() == Storage(100).bytes())
                << "a rejected file changes nothing";
        }
    }
}

// A file whose reading fails is a file that cannot be read (0), not a file that was read and
// found wanting: its bytes on disk may be a perfectly good day. The process's memory opens as a
// regular file, then every read at address 0 fails (EIO).
TEST_F(DayFileParser, AReadErrorIsReportedAsOneNotAsADamagedFile) {
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"unreadable bytes", "/proc/self/mem"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Storage record(100);
        EXPECT_EQ(Open_Hourbook_Data(c.path.c_str(), &record.record), 0);
        EXPECT_TRUE(record.bytes() == Storage(100).bytes()) << "nothing changes";
    }
    EXPECT_STREQ(Open_Failure_Text(0), "파일을 열 수 없습니다.");
}

// Only a regular file is read. A named pipe nobody writes to would keep the reader waiting for
// ever (and with it the program's start, day navigation, the period report and
// hourbook-summary); a device can pour out bytes; a folder holds no day. Each is refused at
// once, with a reason of its own.
TEST_F(DayFileParser, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const std::string fifo = file("HB_20240102.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = file("HB_20240103.dat");
    ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
    const struct {
        const char *what;
        std::string path;
    } cases[] = {
        {"named pipe without a writer", fifo},
        {"link to a named pipe", link},
        {"character device", "/dev/zero"},
        {"folder", dir},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Storage s(100);
        auto opened = std::async(std::launch::async,
                                 [&] { return Open_Hourbook_Data(c.path.c_str(), &s.record); });
        if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // A writer that comes and goes lets a reader stuck in the pipe's open finish.
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                close(writer);
            ADD_FAILURE() << "the reader waited on " << c.path;
        }
        EXPECT_EQ(opened.get(), -4);
        EXPECT_TRUE(s.bytes() == Storage(100).bytes()) << "a refused file changes nothing";
    }
    EXPECT_STREQ(Open_Failure_Text(-4), "일반 파일이 아닙니다(폴더, 이름 있는 파이프, 장치 등).");
    // A regular file reached through a link still reads.
    const std::string day = file("HB_20240104.dat");
    testfiles::writeAll(day, daybytes::header(10, 2024, 1, 4, 0));
    const std::string dayLink = file("HB_20240105.dat");
    ASSERT_EQ(symlink(day.c_str(), dayLink.c_str()), 0);
    Storage linked(100);
    EXPECT_EQ(Open_Hourbook_Data(dayLink.c_str(), &linked.record), 1);
}

TEST_F(DayFileParser, LargestFileFollowsTheCapacity) {
    EXPECT_EQ(Hourbook_Data_Max_Bytes(100), 82831u);
    EXPECT_EQ(Hourbook_Data_Max_Bytes(0), 31u);
    EXPECT_EQ(Hourbook_Data_Max_Bytes(-5), 31u);
    // A record with room for two reads a two-item file and refuses a three-item one.
    using namespace daybytes;
    const std::string one = item(1, 2, "a", "b", "c");
    Storage small(2);
    const std::string two = header(10, 2024, 3, 4, 2) + one + one;
    const std::string three = header(10, 2024, 3, 4, 3) + one + one + one;
    EXPECT_EQ(Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(two.data()), two.size(),
                                  &small.record),
              1);
    EXPECT_EQ(Parse_Hourbook_Data(reinterpret_cast<const unsigned char *>(three.data()),
                                  three.size(), &small.record),
              -3);
    // A record larger than the program's reads a file larger than a full day of 100 items.
    Storage large(250);
    std::string items;
    for (int i = 0; i < 250; ++i)
        items += item(i, i + 1, "a", "b", "c");
    const std::string path = file("large.dat");
    testfiles::writeAll(path, header(10, 2024, 3, 4, 250) + items + "tail");
    EXPECT_EQ(Open_Hourbook_Data(path.c_str(), &large.record), 1);
    EXPECT_EQ(large.record.count, 250);
    EXPECT_EQ(large.items[249].start, 249);
    testfiles::writeAll(path, header(10, 2024, 3, 4, 250) + items.substr(1));
    EXPECT_EQ(Open_Hourbook_Data(path.c_str(), &large.record), -3);
}

TEST_F(DayFileParser, EncoderWritesTheLayoutByteForByte) {
    Storage s(3);
    std::strcpy(s.record.signature, HOURBOOK_SIGNATURE);
    s.record.signature_length = 18;
    s.record.version = 10;
    s.record.year = 2004;
    s.record.month = 12;
    s.record.day = 31;
    s.record.count = 2;
    for (int i = 0; i < 2; ++i) {
        s.items[i] = TASK_ITEM{};
        s.items[i].start = i == 0 ? 32400 : -1;
        s.items[i].end = i == 0 ? 41400 : -1;
        std::strcpy(s.items[i].category, i == 0 ? "업무" : "");
        std::strcpy(s.items[i].tag, "A사");
        std::strcpy(s.items[i].summary, "요약");
        std::strcpy(s.items[i].details, i == 0 ? "" : "상세");
    }
    std::vector<unsigned char> out;
    ASSERT_TRUE(Encode_Hourbook_Data(&s.record, &out));
    using namespace daybytes;
    const std::string expected = header(10, 2004, 12, 31, 2) +
                                 item(32400, 41400, "업무", "A사", "요약", "") +
                                 item(-1, -1, "", "A사", "요약", "상세");
    EXPECT_TRUE(std::string(out.begin(), out.end()) == expected);

    const struct {
        const char *name;
        int32_t signature_length, count;
        bool items;
    } refused[] = {{"count above capacity", 18, 4, true},
                   {"negative count", 18, -1, true},
                   {"no items", 18, 1, false},
                   {"negative signature length", -1, 0, true},
                   {"signature length past its field", 260, 0, true}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        DAY_RECORD r = s.record;
        r.signature_length = c.signature_length;
        r.count = c.count;
        if (!c.items)
            r.items = nullptr;
        out.assign(5, 1);
        EXPECT_FALSE(Encode_Hourbook_Data(&r, &out));
        EXPECT_TRUE(out.empty());
    }
}

} // namespace

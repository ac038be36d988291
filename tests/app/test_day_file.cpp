// SPDX-License-Identifier: MIT
// The binary day file: exact bytes on disk, what the reader accepts and rejects, and a writer
// that never destroys the previous file.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/support/app_fixture.h"
#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace {

// Everything of a record that a failed read must leave alone.
struct Snapshot {
    // Holds the signature bytes followed by the numbers as comma-ended text, so a mismatch prints
    // readably.
    std::string fields;
    // Raw bytes of every slot up to the capacity, not just the first count, so a stray write into
    // a free slot shows up too.
    std::string items;
};

// Reads count and capacity as they stand and copies capacity slots from items, so the record must
// already be initialized. Two snapshots are equal only if all listed fields and all slot bytes are
// equal.
Snapshot snapshot(const DAY_RECORD &r) {
    Snapshot s;
    s.fields.append(r.signature, sizeof r.signature);
    // The casts bring year, month and day to the type of the other values, since a braced list in
    // a range-for needs one element type. The comma after each number keeps neighbours apart: 1
    // and 23 give "1,23,", while 12 and 3 give "12,3,".
    for (int32_t v : {r.signature_length, r.version, int32_t(r.year), int32_t(r.month),
                      int32_t(r.day), r.capacity, r.count, r.sum_work, r.sum_church, r.sum_family,
                      r.sum_other, r.span, r.lost, r.accumulated})
        s.fields += std::to_string(v) + ",";
    s.items.assign(reinterpret_cast<const char *>(r.items), sizeof(TASK_ITEM) * r.capacity);
    return s;
}

// Fills one slot from scratch. The copies are unbounded, so each text must be shorter than its
// field; details, for example, takes at most 513 bytes plus the zero.
void setItem(TASK_ITEM &it, int32_t start, int32_t end, const char *category, const char *tag,
             const char *summary, const char *details) {
    // Clears leftovers behind the terminators. Slots are compared as raw bytes in some tests, and
    // strcpy alone would leave old text after a shorter one.
    std::memset(&it, 0, sizeof it);
    it.start = start;
    it.end = end;
    std::strcpy(it.category, category);
    std::strcpy(it.tag, tag);
    std::strcpy(it.summary, summary);
    std::strcpy(it.details, details);
}

// Gives each test a freshly initialized global hourbook_data dated 2004-12-31 with room for
// HOURBOOK_CAPACITY items. Tests change that record directly, then pass it to the save and open
// functions with a path of their own.
class DayFileTest : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        // The slots must exist before a test or helper writes to items; TearDown releases them
        // again, so no test inherits another's record.
        Initialize_Hourbook_DATA(&hourbook_data, HOURBOOK_CAPACITY);
        hourbook_data.year = 2004;
        hourbook_data.month = 12;
        hourbook_data.day = 31;
    }
    void TearDown() override {
        // Released before the base class takes its environment down, the reverse of the order in
        // SetUp.
        Free_Hourbook_DATA(&hourbook_data);
        AppEnvironment::TearDown();
    }

    // A record that has been in use: a date, items, leftovers in free slots and report sums.
    void fillInUse() {
        hourbook_data.year = 2003;
        hourbook_data.month = 7;
        hourbook_data.day = 14;
        // Five slots are filled but count is set to 3, so slots 3 and 4 play the leftovers. Slot 3
        // starts at 3600 * 11 = 39600, the value a later test expects to survive a read of two
        // items.
        for (int i = 0; i < 5; ++i)
            setItem(hourbook_data.items[i], 3600 * (8 + i), 3600 * (9 + i), "업무", "T", "summary",
                    "details");
        hourbook_data.count = 3;
        hourbook_data.sum_work = 123;
        hourbook_data.span = 456;
    }

    // Only fills the record in memory; the calling test does the saving. With 100 items the file
    // comes to 31 + 100 * 828 = 82,831 bytes, more than the size limits used further down.
    void saveFull100() {
        for (int i = 0; i < HOURBOOK_CAPACITY; ++i)
            setItem(hourbook_data.items[i], i * 60, -1, "업무", "tag", "summary", "details");
        hourbook_data.count = HOURBOOK_CAPACITY;
    }
};

TEST_F(DayFileTest, RecordWithoutItemsIsTheThirtyOneByteHeader) {
    const std::string path = file("HB_20041231.dat");
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    // The length 31 is passed explicitly because the text contains zero bytes, at which a plain C
    // string would end. It adds up as 19 for the signature with its zero, 4 version, 2 year, 1
    // month, 1 day and 4 count.
    const std::string expected("Hourbook Data File\0" // signature and its zero
                               "\x0A\x00\x00\x00"     // version 10
                               "\xD4\x07"             // 2004
                               "\x0C"                 // December
                               "\x1F"                 // 31st
                               "\x00\x00\x00\x00",    // no items
                               31);
    EXPECT_EQ(testfiles::readAll(path), expected);

    // A different year is put in first, so finding 2004 afterwards proves that the value came from
    // the file.
    hourbook_data.year = 1999;
    ASSERT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(hourbook_data.year, 2004);
    EXPECT_EQ(hourbook_data.count, 0);
}

TEST_F(DayFileTest, ItemsAreWrittenFieldByFieldAtTheirOffsets) {
    // 513 bytes is the longest details text that still leaves room for its zero in the 514-byte
    // field.
    const std::string fullDetails(513, 'd');
    setItem(hourbook_data.items[0], 32730, -1, "업무", "A", "보고서", fullDetails.c_str());
    setItem(hourbook_data.items[1], -1, 86399, "교회", "", " ", " ");
    hourbook_data.count = 2;
    const std::string path = file("items.dat");
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);

    // An item takes 4 + 4 + 20 + 30 + 256 + 514 = 828 bytes: start, end, category, tag, summary,
    // details. Comparing whole files also fixes the bytes that pad short texts.
    const std::string expected = daybytes::header(10, 2004, 12, 31, 2) +
                                 daybytes::item(32730, -1, "업무", "A", "보고서", fullDetails) +
                                 daybytes::item(-1, 86399, "교회", "", " ", " ");
    const std::string written = testfiles::readAll(path);
    ASSERT_EQ(written.size(), 31u + 2 * 828u);
    EXPECT_EQ(written, expected);
    // Spot checks that do not go through the helper: little-endian start, CP949 category.
    EXPECT_EQ(written.substr(31, 4), std::string("\xDA\x7F\x00\x00", 4));
    // The second item field, end, follows the four bytes of start at 31 + 4 = 35; -1 is stored as
    // four FF bytes. The category then begins at 39.
    EXPECT_EQ(written.substr(35, 4), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(written.substr(39, 5), std::string("\xBE\xF7\xB9\xAB\x00", 5));
}

TEST_F(DayFileTest, ReadsAFileWrittenByHand) {
    const std::string path = file("hand.dat");
    testfiles::writeAll(path, daybytes::header(10, 2004, 5, 5, 2) +
                                  daybytes::item(32400, 41400, "업무", "보고", "주간 보고서", "") +
                                  daybytes::item(41400, -1, "가정", "", " ", "점심"));
    // The record is put in use first, so the checks below can tell values taken from the file from
    // values left alone.
    fillInUse();
    hourbook_data.sum_other = 77;
    ASSERT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(hourbook_data.year, 2004);
    EXPECT_EQ(hourbook_data.month, 5);
    EXPECT_EQ(hourbook_data.day, 5);
    EXPECT_EQ(hourbook_data.count, 2);
    EXPECT_EQ(hourbook_data.items[0].start, 32400);
    EXPECT_EQ(hourbook_data.items[0].end, 41400);
    EXPECT_STREQ(hourbook_data.items[0].category, "업무");
    EXPECT_STREQ(hourbook_data.items[0].tag, "보고");
    EXPECT_STREQ(hourbook_data.items[0].summary, "주간 보고서");
    EXPECT_STREQ(hourbook_data.items[0].details, "");
    EXPECT_EQ(hourbook_data.items[1].end, -1);
    EXPECT_STREQ(hourbook_data.items[1].details, "점심");
    // What the file does not hold keeps its value; slots past the count keep what they held.
    EXPECT_EQ(hourbook_data.capacity, 100);
    EXPECT_EQ(hourbook_data.sum_other, 77);
    // Slot 3 lies past the two items read, so it still holds the start that fillInUse gave it.
    EXPECT_EQ(hourbook_data.items[3].start, 3600 * 11);
}

TEST_F(DayFileTest, SignatureZeroIsNotExamined) {
    std::string bytes = daybytes::header(10, 2004, 5, 5, 0);
    // The signature text fills bytes 0 to 17, so byte 18 is its closing zero. A reader that
    // compared 19 bytes would refuse this file.
    bytes[18] = 'X';
    const std::string path = file("nonzero.dat");
    testfiles::writeAll(path, bytes);
    EXPECT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(hourbook_data.month, 5);
}

TEST_F(DayFileTest, RejectedFilesLeaveTheRecordExactlyAsItWas) {
    const std::string oneItem = daybytes::item(60, 120, "a", "b", "c", "d");
    // Expected results: -1 for a wrong or short signature, -2 for another version, -3 for damage
    // after that. The cuts fall inside fields: 21 bytes hold two of the version's four, 25 end
    // after the year, 29 hold two of the count's four. The file with count 101 really carries 101
    // items' worth of bytes, so it can't be refused for being short.
    const struct {
        const char *name;
        std::string bytes;
        int result;
    } cases[] = {
        {"empty file", "", -1},
        {"shorter than the signature", "Hourbook Data", -1},
        {"text file", "Hourbook Text Data File version 1.0\n\nDate: 2004-05-05\n", -1},
        {"signature differs", "Hourbook Date File" + daybytes::header(10, 2004, 5, 5, 0).substr(18),
         -1},
        {"version 11", daybytes::header(11, 2004, 5, 5, 0), -2},
        {"version 11 with items", daybytes::header(11, 2004, 5, 5, 1) + oneItem, -2},
        {"ends inside the version", daybytes::header(10, 2004, 5, 5, 0).substr(0, 21), -3},
        {"ends inside the date", daybytes::header(10, 2004, 5, 5, 0).substr(0, 25), -3},
        {"ends inside the count", daybytes::header(10, 2004, 5, 5, 0).substr(0, 29), -3},
        {"count above the capacity",
         daybytes::header(10, 2004, 5, 5, 101) + std::string(101 * 828, 'x'), -3},
        {"negative count", daybytes::header(10, 2004, 5, 5, -1), -3},
        {"most negative count", daybytes::header(10, 2004, 5, 5, INT32_MIN), -3},
        {"ends before its items", daybytes::header(10, 2004, 5, 5, 2) + oneItem, -3},
        {"ends inside an item", daybytes::header(10, 2004, 5, 5, 1) + oneItem.substr(0, 827), -3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, so a record damaged by one case doesn't blur the result of the
        // next.
        fillInUse();
        const Snapshot before = snapshot(hourbook_data);
        const std::string path = file("reject.dat");
        testfiles::writeAll(path, c.bytes);
        EXPECT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), c.result);
        const Snapshot after = snapshot(hourbook_data);
        EXPECT_EQ(after.fields, before.fields);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both large binary blocks on a
        // mismatch.
        EXPECT_TRUE(after.items == before.items);
    }
    // A file that can't be opened gives 0, distinct from the negative results for files with
    // unacceptable contents.
    const Snapshot before = snapshot(hourbook_data);
    EXPECT_EQ(Open_Hourbook_Data(file("missing.dat").c_str(), &hourbook_data), 0);
    EXPECT_EQ(snapshot(hourbook_data).fields, before.fields);
}

TEST_F(DayFileTest, FullRecordHoldsOneHundredItems) {
    const std::string path = file("full.dat");
    // Exactly the capacity, the largest count accepted; the rejected case above has one more. Item
    // i ends at i + 1, so the last one, index 99, must end at 100.
    testfiles::writeAll(
        path, daybytes::header(10, 2004, 5, 5, 100) + [&] {
            std::string all;
            for (int i = 0; i < 100; ++i)
                all += daybytes::item(i, i + 1, "", "", "", "");
            return all;
        }());
    ASSERT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(hourbook_data.count, 100);
    EXPECT_EQ(hourbook_data.items[99].end, 100);
}

TEST_F(DayFileTest, UnterminatedTextFieldsEndAtTheirLastByte) {
    const std::string path = file("unterminated.dat");
    // Every text fills its field with no zero at all. The reader must give up the last byte for
    // the terminator, so 20, 30, 256 and 514 bytes come back as 19, 29, 255 and 513.
    testfiles::writeAll(path, daybytes::header(10, 2004, 5, 5, 1) +
                                  daybytes::item(0, 60, std::string(20, 'c'), std::string(30, 't'),
                                                 std::string(256, 's'), std::string(514, 'd')));
    ASSERT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    const TASK_ITEM &it = hourbook_data.items[0];
    EXPECT_EQ(std::string(it.category), std::string(19, 'c'));
    EXPECT_EQ(std::string(it.tag), std::string(29, 't'));
    EXPECT_EQ(std::string(it.summary), std::string(255, 's'));
    EXPECT_EQ(std::string(it.details), std::string(513, 'd'));
}

TEST_F(DayFileTest, SavedRecordReadsBackByteForByte) {
    for (int i = 0; i < HOURBOOK_CAPACITY; ++i) {
        TASK_ITEM &it = hourbook_data.items[i];
        std::memset(&it, 0, sizeof it);
        // Mixes open and set times: item 1 gets 97 and 86398, item 3 has no start, item 5 no end,
        // and item 15 neither.
        it.start = i % 3 == 0 ? -1 : i * 97;
        it.end = i % 5 == 0 ? -1 : 86399 - i;
        // Texts of the full width, the last with a Korean character at the very end.
        std::memset(it.category, 'a' + i % 26, sizeof it.category - 1);
        std::memset(it.tag, 'b', sizeof it.tag - 1);
        // Leaves the last three bytes of the 256: the two CP949 bytes of the character go to 253
        // and 254, and the zero from memset stays at 255. Cutting the text one byte short would
        // split the character.
        std::memset(it.summary, 's', sizeof it.summary - 3);
        std::memcpy(it.summary + sizeof it.summary - 3, "가", 2);
        std::memset(it.details, 'd', sizeof it.details - 1);
    }
    hourbook_data.count = HOURBOOK_CAPACITY;
    const std::string path = file("roundtrip.dat");
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(testfiles::readAll(path).size(), 82831u);

    const std::string written(reinterpret_cast<const char *>(hourbook_data.items),
                              sizeof(TASK_ITEM) * HOURBOOK_CAPACITY);
    // Overwrites the slots with a nonzero pattern, so any byte the reader fails to set,
    // terminators included, differs from the saved copy.
    std::memset(hourbook_data.items, 0x5A, sizeof(TASK_ITEM) * HOURBOOK_CAPACITY);
    hourbook_data.count = 0;
    ASSERT_EQ(Open_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(hourbook_data.count, HOURBOOK_CAPACITY);
    EXPECT_TRUE(std::string(reinterpret_cast<const char *>(hourbook_data.items),
                            sizeof(TASK_ITEM) * HOURBOOK_CAPACITY) == written);
}

TEST_F(DayFileTest, SavingReplacesTheWholeFile) {
    const std::string path = file("replace.dat");
    // The long file comes first: if the second save left any of its 82,831 bytes behind the new
    // 31-byte header, the comparison of the whole file would fail.
    saveFull100();
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    hourbook_data.count = 0;
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    EXPECT_EQ(testfiles::readAll(path), daybytes::header(10, 2004, 12, 31, 0));
}

TEST_F(DayFileTest, RecordThatCannotDescribeADayFileIsNotWritten) {
    const std::string path = file("bad.dat");
    testfiles::writeAll(path, "old");
    // The values just outside the valid range of 0 to HOURBOOK_CAPACITY. Both must be refused with
    // the existing file untouched.
    for (int32_t count : {-1, HOURBOOK_CAPACITY + 1}) {
        hourbook_data.count = count;
        EXPECT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 0) << count;
    }
    EXPECT_EQ(testfiles::readAll(path), "old");
}

TEST_F(DayFileTest, DirectoryThatDoesNotExistCreatesNothing) {
    const std::string missing = file("no-such-dir");
    EXPECT_EQ(Save_Hourbook_Data((missing + "/HB_20041231.dat").c_str(), &hourbook_data), 0);
    EXPECT_FALSE(testfiles::exists(missing));
}

// The names in a directory, sorted and joined: a failed save leaves no temporary file behind.
std::string listing(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives names in no specified order, so they are sorted to make the
    // joined text predictable.
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto &name : names)
        joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// A write that fails part-way (the process may write only a few kilobytes) returns 0 and
// leaves the previous file as it was.
TEST_F(DayFileTest, WriteThatFailsMidwayLeavesThePreviousFile) {
    const std::string midway = file("midway");
    // A directory of its own, so the listing at the end can contain only the day file and whatever
    // a failed save left there.
    ASSERT_EQ(mkdir(midway.c_str(), 0700), 0);
    const std::string path = midway + "/HB_20041231.dat";
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    const std::string old = testfiles::readAll(path);
    saveFull100();

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with an error that the save can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 8192 bytes leave room for the header and the first nine items, so the save starts well and
    // fails part-way.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = Save_Hourbook_Data(path.c_str(), &hourbook_data);
    // The limit applies to the whole process, so it and the signal handler are put back before any
    // check can write output or leave the test.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(testfiles::readAll(path), old);
    EXPECT_EQ(listing(midway), "HB_20041231.dat");
}

// A file system mounted by the test for the test; skipped where mounting is not allowed.
class MountedDir {
public:
    explicit MountedDir(std::string path) : path_(std::move(path)) {}
    // Unmounts only what was mounted here. MNT_DETACH takes the mount out of the tree at once,
    // even if something still uses it. A local object in a test body goes before TearDown runs,
    // also when the test skips or stops early.
    ~MountedDir() {
        if (mounted_)
            umount2(path_.c_str(), MNT_DETACH);
    }
    // Puts an empty in-memory file system over the directory, hiding what was there, so files for
    // the test must be written after this call.
    bool tmpfs(const char *options) {
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
        return mounted_;
    }
    // Mounts the directory onto itself: its files stay visible, but it becomes a mount point whose
    // flags can be changed on their own.
    bool bind() {
        mounted_ = mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) == 0;
        return mounted_;
    }
    // Call after bind(), since a remount needs an existing mount. With MS_BIND the flag affects
    // only this mount, not the file system beneath it. If it fails, mounted_ stays set and the
    // destructor still removes the bind.
    bool readOnly() {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) ==
               0;
    }

private:
    std::string path_;
    bool mounted_ = false;
};

TEST_F(DayFileTest, FullFileSystemLeavesThePreviousFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const std::string small = file("small");
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    MountedDir fs(small);
    if (!fs.tmpfs("size=64k"))
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    // Saved after mounting, so the previous file lies on the small disk itself; its 31 bytes fit
    // easily.
    const std::string path = small + "/HB_20041231.dat";
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    const std::string old = testfiles::readAll(path);

    saveFull100(); // 82,831 bytes do not fit in 64 KiB
    EXPECT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 0);
    EXPECT_EQ(testfiles::readAll(path), old);
    EXPECT_EQ(listing(small), "HB_20041231.dat");
}

TEST_F(DayFileTest, ReadOnlyFileSystemLeavesThePreviousFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only bind mount needs root";
    const std::string ro = file("ro");
    ASSERT_EQ(mkdir(ro.c_str(), 0700), 0);
    const std::string path = ro + "/HB_20041231.dat";
    // Saved while the directory is still writable. The bind mount below shows the same files, so
    // this one is there to be replaced when the second save is tried.
    ASSERT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 1);
    const std::string old = testfiles::readAll(path);

    MountedDir fs(ro);
    if (!fs.bind() || !fs.readOnly())
        GTEST_SKIP() << "a read-only bind mount cannot be made here";
    saveFull100();
    EXPECT_EQ(Save_Hourbook_Data(path.c_str(), &hourbook_data), 0);
    EXPECT_EQ(testfiles::readAll(path), old);
}

} // namespace

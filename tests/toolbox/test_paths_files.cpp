// SPDX-License-Identifier: MIT
// Paths taken apart and shortened, file sizes and fields, block transfers, and text moved
// between files and a real text box.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <vector>

#include "QS_Toolbox.h"
#include "platform/platform.h"
#include "support/test_files.h"

namespace {

// Joins a name to the test directory without creating anything, so a name with subdirectories,
// such as no/such/dir/out.txt, gives a path whose parents are missing.
std::string filePath(const std::string &name) {
    return testfiles::tempDir() + "/" + name;
}

// Room for any result of these routines, with a guard after the part a caller would size.
struct Dest {
    // The fill holds no zero byte, so str() relies on the routine under test having terminated its
    // result. The leading Z means that an empty result must be written as well: it shows as empty
    // only once a terminator has replaced that byte.
    explicit Dest(size_t size = 300) : bytes(size + 16, '#') { bytes[0] = 'Z'; }
    char *data() { return bytes.data(); }
    std::string str() const { return std::string(bytes.data()); }
    std::vector<char> bytes;
};

TEST(PathParts, NameDirectoryAndExtension) {
    // The columns differ in what happens to the separators. For C:\data\\x the last separator is
    // at byte 8 and another at byte 7: getPath drops the last and keeps the other, dirOnly keeps
    // both, and dirNoSep drops both. A path without a separator comes back whole from getPath but
    // gives an empty text in the two directory columns.
    struct Case {
        std::string path, name, getPath, dirOnly, dirNoSep, ext;
    } cases[] = {
        {"C:\\data\\x.dat", "x.dat", "C:\\data", "C:\\data\\", "C:\\data", ".dat"},
        {"C:\\x.dat", "x.dat", "C:", "C:\\", "C:", ".dat"},
        {"x.dat", "x.dat", "x.dat", "", "", ".dat"},
        {"C:\\data\\", "", "C:\\data", "C:\\data\\", "C:\\data", ""},
        {"C:\\data\\\\x", "x", "C:\\data\\", "C:\\data\\\\", "C:\\data", ""},
        {"C:\\dir.x\\file", "file", "C:\\dir.x", "C:\\dir.x\\", "C:\\dir.x", ""},
        {"C:\\data\\.profile", ".profile", "C:\\data", "C:\\data\\", "C:\\data", ""},
        {"a.tar.gz", "a.tar.gz", "a.tar.gz", "", "", ".gz"},
        {"file.txt", "file.txt", "file.txt", "", "", ".txt"},
        {"C:\\data\\x.", "x.", "C:\\data", "C:\\data\\", "C:\\data", "."},
        {"", "", "", "", "", ""},
        {"\\", "", "", "\\", "", ""},
        {"\\\\", "", "\\", "\\\\", "", ""},
        {"/home/u/HB_20041231.dat", "HB_20041231.dat", "/home/u", "/home/u/", "/home/u", ".dat"},
        {"/home/u.v/notes", "notes", "/home/u.v", "/home/u.v/", "/home/u.v", ""},
        {"/x", "x", "", "/", "", ""},
        {"C:\\mixed/dir\\f.c", "f.c", "C:\\mixed/dir", "C:\\mixed/dir\\", "C:\\mixed/dir", ".c"},
        {"/tmp//f", "f", "/tmp/", "/tmp//", "/tmp", ""},
        {"D:\\업무\\기록.dat", "기록.dat", "D:\\업무", "D:\\업무\\", "D:\\업무", ".dat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("path '" + c.path + "'");
        // A separate destination per call keeps one routine's result from standing in for
        // another's.
        Dest name, name2, getPath, dirOnly, dirNoSep, dirKeep, ext;
        EXPECT_EQ(Extract_Filename_only(c.path.c_str(), name.data()), name.data());
        EXPECT_EQ(name.str(), c.name);
        // The two exported names must agree, so both are checked against the same column.
        EXPECT_EQ(QS_Extract_Filename_only(c.path.c_str(), name2.data()), name2.data());
        EXPECT_EQ(name2.str(), c.name);
        QS_Get_Path(c.path.c_str(), getPath.data());
        EXPECT_EQ(getPath.str(), c.getPath);
        QS_GetDirectoryName_Only(c.path.c_str(), dirOnly.data());
        EXPECT_EQ(dirOnly.str(), c.dirOnly);
        QS_GetDirectoryName_Only2(c.path.c_str(), dirNoSep.data(), 0);
        EXPECT_EQ(dirNoSep.str(), c.dirNoSep);
        // Keeping the separator must give what QS_GetDirectoryName_Only gives, hence the shared
        // dirOnly column.
        QS_GetDirectoryName_Only2(c.path.c_str(), dirKeep.data(), 1);
        EXPECT_EQ(dirKeep.str(), c.dirOnly);
        EXPECT_EQ(QS_Get_FileExtension(c.path.c_str(), ext.data()), ext.data());
        EXPECT_EQ(ext.str(), c.ext);
    }
}

// A caller may take a path apart in place, into the buffer that holds it.
TEST(PathParts, InPlaceResults) {
    // Source and destination overlap here. In this path the name starts at byte 8 and the
    // extension at byte 9, and both have to move down to byte 0 of the same buffer. Results are no
    // longer than the path, so 64 bytes are enough.
    char path[64] = "C:\\data\\x.dat";
    QS_GetDirectoryName_Only2(path, path, 0);
    EXPECT_STREQ(path, "C:\\data");
    // The previous call replaced the path with its result, so the full path is put back before the
    // next routine.
    std::strcpy(path, "C:\\data\\x.dat");
    Extract_Filename_only(path, path);
    EXPECT_STREQ(path, "x.dat");
    std::strcpy(path, "C:\\data\\x.dat");
    QS_Get_FileExtension(path, path);
    EXPECT_STREQ(path, ".dat");
}

TEST(PathParts, ChangeExtension) {
    // The last dot of the name decides: a.b.c becomes a.b.txt. A dot in a directory (dir.x) or at
    // the start of the name (.cfg) starts no extension, so there the new one is appended. An empty
    // ext just removes the old one.
    struct Case {
        std::string path, ext, out;
    } cases[] = {
        {"C:\\data\\HB_20041231.dat", ".txt", "C:\\data\\HB_20041231.txt"},
        {"C:\\data\\notes", ".txt", "C:\\data\\notes.txt"},
        {"C:\\data\\.cfg", ".txt", "C:\\data\\.cfg.txt"},
        {"C:\\data\\a.b.c", ".txt", "C:\\data\\a.b.txt"},
        {"C:\\dir.x\\file", ".txt", "C:\\dir.x\\file.txt"},
        {"x.dat", ".backup", "x.backup"},
        {"x.dat", "", "x"},
        {"", ".txt", ""},
        // No name part, so no file whose extension could change.
        {"C:\\data\\", ".txt", "C:\\data\\"},
        {"\\\\", ".txt", "\\\\"},
        {"/home/u/HB_20041231.dat", ".txt", "/home/u/HB_20041231.txt"},
        {"/home/u.v/notes", ".txt", "/home/u.v/notes.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("path '" + c.path + "' ext '" + c.ext + "'");
        // The edit happens in place and may lengthen the text, as when notes becomes notes.txt,
        // four bytes longer. The buffer therefore needs room for the path plus the extension.
        char path[1024];
        std::strcpy(path, c.path.c_str());
        EXPECT_EQ(QS_change_extension(path, c.ext.c_str()), path);
        EXPECT_STREQ(path, c.out.c_str());
    }
}

// The extension routines keep their hands off the C library's tokenizer state.
TEST(PathParts, CallersTokenizerSurvives) {
    char list[] = "one two three";
    char path[64] = "C:\\data\\x.dat";
    char ext[64];
    // The first strtok call stores its place in list inside the C library. The calls with a null
    // pointer below continue from that place, so a strtok call inside the extension routines would
    // make them continue in another text.
    EXPECT_STREQ(std::strtok(list, " "), "one");
    QS_Get_FileExtension(path, ext);
    QS_change_extension(path, ".txt");
    EXPECT_STREQ(std::strtok(nullptr, " "), "two");
    EXPECT_STREQ(std::strtok(nullptr, " "), "three");
    // Shows that the extension change really took place between the tokenizer calls.
    EXPECT_STREQ(path, "C:\\data\\x.txt");
}

TEST(ReducePath, FirstForm) {
    const std::string path = "C:\\Work\\Records\\December\\HB_20041231.dat";
    // The widths 39 and 40 in the table sit on either side of this length, so the expected texts
    // hold only while the path has 40 bytes.
    ASSERT_EQ(path.size(), 40u);
    // Width 30 leaves 30 - 6 = 24 bytes for the tail, which is December\HB_20041231.dat. Width 10
    // is too small for the 15-byte name, so the result grows to 15 + 6 = 21 bytes. Width 60 is
    // held at the path's own 40 bytes, yet the ellipsis still replaces bytes 3 to 5, leaving a
    // tail of 34 bytes that starts at the k of Work.
    struct Case {
        std::string path;
        int width;
        std::string out;
    } cases[] = {
        {path, 30, "C:\\...December\\HB_20041231.dat"},
        {path, 10, "C:\\...HB_20041231.dat"},
        {path, 60, "C:\\...k\\Records\\December\\HB_20041231.dat"},
        {path, 40, "C:\\...k\\Records\\December\\HB_20041231.dat"},
        {path, 39, "C:\\...\\Records\\December\\HB_20041231.dat"},
        {"/home/user/records/HB_20041231.dat", 25, "/ho...rds/HB_20041231.dat"},
        {"C:\\abc", 10, "C:\\..."},
        {"C:\\ab", 10, "C:\\ab"}, // shorter than the drive and the ellipsis: kept
        {"", 10, ""},
        {path, -5, "C:\\...HB_20041231.dat"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("'" + c.path + "' width " + std::to_string(c.width));
        Dest out;
        QS_Reduce_Pathname(c.path.c_str(), c.width, out.data());
        EXPECT_EQ(out.str(), c.out);
    }
}

TEST(ReducePath, SecondForm) {
    const std::string path = "C:\\Work\\Records\\December\\HB_20041231.dat";
    // Width 30 gives 7 leading bytes, 3 dots and the last 20 bytes, mber\HB_20041231.dat. At width
    // 10 nothing is left for the tail. Unlike the first form, a path that fits is copied
    // unchanged: with width 3 taken as 10, the 10-byte C:\abcdefg stays whole, while the 11-byte
    // C:\abcdefgh is cut.
    struct Case {
        std::string path;
        int width;
        std::string out;
    } cases[] = {
        {path, 30, "C:\\Work...mber\\HB_20041231.dat"},
        {path, 60, path},
        {path, 40, path},
        {path, 39, "C:\\Work...ords\\December\\HB_20041231.dat"},
        {path, 10, "C:\\Work..."},
        // Narrower than the form itself: taken as the narrowest form.
        {path, 3, "C:\\Work..."},
        {path, -1, "C:\\Work..."},
        {"C:\\ab", 3, "C:\\ab"},
        {"C:\\abcdefg", 3, "C:\\abcdefg"},
        {"C:\\abcdefgh", 3, "C:\\abcd..."},
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("'" + c.path + "' width " + std::to_string(c.width));
        Dest out;
        QS_Reduce_Pathname2(c.path.c_str(), c.width, out.data());
        EXPECT_EQ(out.str(), c.out);
        // A cut path must fill the width exactly. Widths below 10 are raised to 10 and fitting
        // paths keep their own length, so both are left out. Testing for 10 first also keeps
        // negative widths away from the unsigned cast.
        if (c.width >= 10 && c.path.size() > static_cast<size_t>(c.width)) {
            EXPECT_EQ(out.str().size(), static_cast<size_t>(c.width));
        }
    }
}

TEST(FileSize, SizesAndMissingFiles) {
    const std::string path = filePath("sized.bin");
    testfiles::writeAll(path, std::string(123, 'x'));
    // The value -7 is neither a size nor the error code, so a store into size is noticeable.
    int size = -7;
    EXPECT_EQ(QS_GetFileSize(path.c_str(), &size), 123);
    EXPECT_EQ(size, 123);
    testfiles::writeAll(path, "");
    // An empty file is a success with size 0, distinct from the -1 of a file that cannot be
    // opened.
    EXPECT_EQ(QS_GetFileSize(path.c_str(), &size), 0);
    EXPECT_EQ(size, 0);

    // The calls above stored 0, so the marker is set again before the failing calls, which must
    // leave it alone.
    size = -7;
    EXPECT_EQ(QS_GetFileSize(filePath("missing.bin").c_str(), &size), -1);
    EXPECT_EQ(size, -7);
    // A directory is no file, here as on the systems where these programs come from.
    EXPECT_EQ(QS_GetFileSize(testfiles::tempDir().c_str(), &size), -1);
    EXPECT_EQ(size, -7);
}

TEST(FileSize, SizesBeyondTheIntAreRefusedNotCut) {
    // Sparse files take no room on the disk. Cut to 32 bits, 4 GiB and 123 bytes would read as
    // a file of 123 bytes, and 2 GiB as a negative size.
    const std::string path = filePath("huge.bin");
    // The first two rows are the largest int and the value just above it, so they pin the exact
    // limit. The sizes are held as uintmax_t because the last two do not fit in an int.
    const struct {
        std::uintmax_t bytes;
        int expected;
    } cases[] = {
        {2147483647u, 2147483647},
        {2147483648u, -1},
        {(std::uintmax_t{1} << 32) + 123, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        // resize_file needs an existing file, so an empty one is written first. This also drops
        // the size left by the previous case.
        testfiles::writeAll(path, "");
        std::error_code error;
        // With the error_code argument a refusal by the file system is reported instead of thrown.
        // The test is then skipped from this case on, as the skip leaves the test body.
        std::filesystem::resize_file(path, c.bytes, error);
        if (error)
            GTEST_SKIP() << "no sparse file of " << c.bytes << " bytes here: " << error.message();

        int size = -7;
        EXPECT_EQ(QS_GetFileSize(path.c_str(), &size), c.expected);
        // A refused size must leave the -7 in place; an accepted one is stored as well as
        // returned.
        EXPECT_EQ(size, c.expected < 0 ? -7 : c.expected);

        FILE *fp = std::fopen(path.c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        // Position 5 is neither the start nor the end of the file, so a length routine that seeks
        // to the end and forgets to go back, or rewinds, is noticed.
        std::fseek(fp, 5, SEEK_SET);
        EXPECT_EQ(QS_Get_FileLength(fp), c.expected);
        EXPECT_EQ(std::ftell(fp), 5);
        std::fclose(fp);
    }
}

// The fixture owns one open stream per test. A test that closes it early must set fp to null, or
// TearDown would close it a second time.
class FileFields : public ::testing::Test {
protected:
    // Writes the bytes first, then opens them in a binary mode so that offsets match the bytes.
    // The function returns void because a fatal assertion requires it, and the results go into
    // path and fp.
    void open(const std::string &bytes, const char *mode = "rb") {
        path = filePath("fields.bin");
        testfiles::writeAll(path, bytes);
        fp = std::fopen(path.c_str(), mode);
        ASSERT_NE(fp, nullptr);
    }
    void TearDown() override {
        if (fp)
            std::fclose(fp);
    }
    std::string path;
    // Null until open() succeeds, which lets TearDown run after a test that failed before that.
    FILE *fp = nullptr;
};

TEST_F(FileFields, LengthKeepsThePosition) {
    open(std::string(300, 'a'));
    std::fseek(fp, 17, SEEK_SET);
    EXPECT_EQ(QS_Get_FileLength(fp), 300);
    EXPECT_EQ(std::ftell(fp), 17);
}

TEST_F(FileFields, LittleEndianFields) {
    open(std::string("\x01\x02\x03\x04\x05\xff\xfe\xfd\xfc", 9));
    // The field starts at at + offset. From position 0 with offset 1, three bytes 02 03 04 make
    // 0x040302, the first byte being the lowest. From position 4 with offset -2 the field starts
    // at byte 2 and gives 0x0403. Four bytes from position 5 set the top bit, so the int is
    // negative.
    struct Case {
        long at;
        int count;
        int offset;
        int value;
    } cases[] = {
        {0, 1, 0, 0x01},
        {0, 2, 0, 0x0201},
        {0, 3, 1, 0x040302},
        {0, 4, 0, 0x04030201},
        {2, 2, 0, 0x0403},
        {4, 2, -2, 0x0403},
        {5, 4, 0, static_cast<int>(0xfcfdfeffu)},
        {7, 4, 0, 0xfcfd}, // bytes beyond the end read as 0
        {0, 4, 100, 0},
        {3, 0, 0, 0},
        {0, 8, 0, 0x04030201}, // the result holds four bytes
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("at " + std::to_string(c.at) + " count " + std::to_string(c.count) +
                     " offset " + std::to_string(c.offset));
        std::fseek(fp, c.at, SEEK_SET);
        EXPECT_EQ(QS_Get_File_val_cap(fp, c.count, c.offset), c.value);
        // The position returns to the starting point even after reads that ran past the end.
        EXPECT_EQ(std::ftell(fp), c.at);
    }
}

TEST_F(FileFields, GetBlockOfA250ByteFileFallsShort) {
    std::string bytes;
    // Byte i holds the value i, so a value in the buffer tells which file offset it came from.
    for (int i = 0; i < 250; ++i)
        bytes += static_cast<char>(i);
    open(bytes);
    std::vector<unsigned char> buffer(100, 0xaa);
    // Block 2 of 100 bytes starts at 200, where a 250-byte file has 50 bytes left. Those 50 are
    // delivered although the call returns 0.
    EXPECT_EQ(QS_Get_FileBlock(fp, 2, 100, buffer.data(), 100), 0);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(buffer[i], 200 + i);
    // The first byte after the short read still has its fill value.
    EXPECT_EQ(buffer[50], 0xaa);
}

TEST_F(FileFields, GetBlockReadsTheWholeBlock) {
    std::string bytes;
    // Values wrap at 256, so file offset 256 holds 0 and lands in buffer[56]; the comparison below
    // applies the same mask.
    for (int i = 0; i < 300; ++i)
        bytes += static_cast<char>(i & 0xff);
    open(bytes);
    std::vector<unsigned char> buffer(100, 0);
    EXPECT_EQ(QS_Get_FileBlock(fp, 2, 100, buffer.data(), 100), 1);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(buffer[i], (200 + i) & 0xff);
    EXPECT_EQ(std::ftell(fp), 300);
    // Asking for no bytes succeeds. The next two calls fail for different reasons: index -1 would
    // seek to -100, and a byte count of -1 is refused.
    EXPECT_EQ(QS_Get_FileBlock(fp, 0, 100, buffer.data(), 0), 1);
    EXPECT_EQ(QS_Get_FileBlock(fp, -1, 100, buffer.data(), 10), 0);
    EXPECT_EQ(QS_Get_FileBlock(fp, 1, 10, buffer.data(), -1), 0);
}

TEST_F(FileFields, PutBlockWritesAtIndexTimesSize) {
    open("0123456789", "r+b");
    // Index 2 times size 3 is offset 6, so two bytes replace 6 and 7 and the stream stops at 8.
    // The block size sets the offset, while the last argument sets how much is written.
    EXPECT_EQ(QS_Put_FileBlock(fp, 2, 3, "ab", 2), 1);
    EXPECT_EQ(std::ftell(fp), 8);
    // Offset 12 lies two bytes beyond the 10-byte file, and the gap at 10 and 11 reads back as
    // zeros.
    EXPECT_EQ(QS_Put_FileBlock(fp, 4, 3, "XYZ", 3), 1); // past the end: the file grows
    EXPECT_EQ(QS_Put_FileBlock(fp, -2, 3, "!", 1), 0);
    // Closing flushes the buffered writes, so the file must be closed before it is read back.
    std::fclose(fp);
    fp = nullptr;
    // The explicit length of 15 is needed because the expected bytes contain zeros, at which a
    // plain literal would end.
    EXPECT_EQ(testfiles::readAll(path), std::string("012345ab89\0\0XYZ", 15));
}

TEST_F(FileFields, PutBlockOnAReadOnlyStreamFails) {
    open("0123456789", "rb");
    EXPECT_EQ(QS_Put_FileBlock(fp, 0, 3, "ab", 2), 0);
    std::fclose(fp);
    fp = nullptr;
    EXPECT_EQ(testfiles::readAll(path), "0123456789");
}

// Text moves between files and a real text box loaded from a resource file.
class TextBoxFiles : public ::testing::Test {
protected:
    // Must match the text box's control number in the loaded resource.
    static constexpr int kBox = 2;
    void SetUp() override {
        // The macro is joined to the path at compile time, so the build must define it as a string
        // literal. A handle above 0 means success.
        panel = LoadPanel(0, HB_TEST_SOURCE_DIR "/data/textbox.uir", 1);
        ASSERT_GT(panel, 0);
        // Two known lines let a test tell an untouched box from one that was replaced or emptied.
        ASSERT_EQ(ResetTextBox(panel, kBox, "old line\nanother\n"), 0);
    }
    void TearDown() override {
        if (panel > 0)
            DiscardPanel(panel);
    }
    // Reads the box back line by line for comparison. The count starts at -1, so if the platform
    // stores none, the loop does not run and the result is empty.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        int n = -1;
        EXPECT_EQ(GetNumTextBoxLines(panel, kBox, &n), 0);
        for (int i = 0; i < n; ++i) {
            std::vector<char> line(4096);
            EXPECT_EQ(GetTextBoxLine(panel, kBox, i, line.data(), 4096), 0);
            out.emplace_back(line.data());
        }
        return out;
    }
    int panel = -1;
};

TEST_F(TextBoxFiles, FileIntoTextBox) {
    using Lines = std::vector<std::string>;
    // The 600-byte line arrives as 511 + 89 bytes, and its newline ends the second piece without
    // adding an empty line.
    struct Case {
        const char *what;
        std::string file;
        Lines lines;
    } cases[] = {
        {"lines and an empty one", "first\n\nthird\n", {"first", "", "third"}},
        {"last line without newline", "a\nlast", {"a", "last"}},
        // Text mode ends a line with CR LF where such files are made.
        {"CR LF line ends", "a\r\nb\r\n", {"a", "b"}},
        {"empty file", "", {}},
        {"long line in 511-byte pieces",
         std::string(600, 'x') + "\ny\n",
         {std::string(511, 'x'), std::string(89, 'x'), "y"}},
        {"Korean text", "업무 기록\n기타\n", {"업무 기록", "기타"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Old lines are put back for each case, so appending instead of replacing would show,
        // above all with the empty file.
        ASSERT_EQ(ResetTextBox(panel, kBox, "old line\nanother\n"), 0);
        const std::string path = filePath("box.txt");
        testfiles::writeAll(path, c.file);
        EXPECT_EQ(QS_Write_TextFile_to_TextBox(panel, kBox, path.c_str()), 1);
        EXPECT_EQ(lines(), c.lines);
    }
}

TEST_F(TextBoxFiles, UnreadableFileLeavesTheTextBox) {
    EXPECT_EQ(QS_Write_TextFile_to_TextBox(panel, kBox, filePath("missing.txt").c_str()), 0);
    EXPECT_EQ(QS_Write_TextFile_to_TextBox(panel, kBox, testfiles::tempDir().c_str()), 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"old line", "another"}));
}

TEST_F(TextBoxFiles, TextBoxIntoFile) {
    ASSERT_EQ(ResetTextBox(panel, kBox, "one\n\n세 번째\n"), 0);
    const std::string path = filePath("out.txt");
    testfiles::writeAll(path, std::string(500, 'o')); // an older, longer file is replaced whole
    // The empty middle line counts too, giving 3.
    EXPECT_EQ(QS_Write_TextBox_to_TextFile(panel, kBox, path.c_str()), 3);
    EXPECT_EQ(testfiles::readAll(path), "one\n\n세 번째\n");

    ASSERT_EQ(ResetTextBox(panel, kBox, ""), 0);
    // Zero is also the failure result, so the checks below tell the two apart: the file exists and
    // its former text is gone.
    EXPECT_EQ(QS_Write_TextBox_to_TextFile(panel, kBox, path.c_str()), 0);
    EXPECT_TRUE(testfiles::exists(path));
    EXPECT_EQ(testfiles::readAll(path), "");
}

// Each line passes through a 1024-byte buffer: a longer one is cut to 1023 bytes.
TEST_F(TextBoxFiles, LongTextBoxLineIsCut) {
    ASSERT_EQ(ResetTextBox(panel, kBox, (std::string(1500, 'z') + "\nend\n").c_str()), 0);
    const std::string path = filePath("long.txt");
    // The bytes beyond the cut are dropped and do not become a line of their own, so the count
    // stays 2.
    EXPECT_EQ(QS_Write_TextBox_to_TextFile(panel, kBox, path.c_str()), 2);
    EXPECT_EQ(testfiles::readAll(path), std::string(1023, 'z') + "\nend\n");
}

TEST_F(TextBoxFiles, UncreatableFileIsReportedAndNothingIsLeft) {
    const std::string inMissingDir = filePath("no/such/dir/out.txt");
    EXPECT_EQ(QS_Write_TextBox_to_TextFile(panel, kBox, inMissingDir.c_str()), 0);
    EXPECT_FALSE(testfiles::exists(inMissingDir));
    // A path that names a directory fails like one whose parent is missing.
    EXPECT_EQ(QS_Write_TextBox_to_TextFile(panel, kBox, testfiles::tempDir().c_str()), 0);
}

TEST_F(TextBoxFiles, RoundTripKeepsTheFile) {
    // The text uses plain newlines, ends with one and has short lines. CR LF ends, a missing last
    // newline or a line over 511 bytes would not come back unchanged.
    const std::string text = "Hourbook Text Data File version 1.0\n\n 1 09:00 10:30 업무\n끝\n";
    const std::string in = filePath("in.txt"), out = filePath("out.txt");
    testfiles::writeAll(in, text);
    ASSERT_EQ(QS_Write_TextFile_to_TextBox(panel, kBox, in.c_str()), 1);
    EXPECT_EQ(QS_Write_TextBox_to_TextFile(panel, kBox, out.c_str()), 4);
    EXPECT_EQ(testfiles::readAll(out), text);
}

} // namespace

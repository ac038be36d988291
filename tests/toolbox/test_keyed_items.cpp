// SPDX-License-Identifier: MIT
// Keyed items in files and in memory, marker searches and captures. Every file is made by the
// test itself, byte for byte, and opened in text mode as the program opens its settings file.
#include <climits>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "QS_Toolbox.h"
#include "support/test_files.h"

namespace {

// A file with the given bytes, open for reading; a fresh name per file keeps cases apart.
class TestFile {
public:
    // The counter is shared by all instances in the process, so the files are items1.ini,
    // items2.ini and so on. Writing is finished before the stream opens, and reading starts at
    // byte 0.
    explicit TestFile(const std::string &bytes) {
        static int serial = 0;
        path_ = testfiles::tempDir() + "/items" + std::to_string(++serial) + ".ini";
        testfiles::writeAll(path_, bytes);
        fp_ = std::fopen(path_.c_str(), "rt");
    }
    ~TestFile() { std::fclose(fp_); }
    // The object owns its stream and closes it in the destructor; a copy would close it a second
    // time.
    TestFile(const TestFile &) = delete;
    TestFile &operator=(const TestFile &) = delete;
    // The stream is only lent: callers move its position but must not close it.
    FILE *fp() const { return fp_; }

private:
    std::string path_;
    FILE *fp_ = nullptr;
};

// Makes case data readable in trace messages. Going through unsigned char keeps bytes of 128 and
// above from turning negative and being taken for control characters, so Korean text passes
// unchanged.
std::string printable(const std::string &s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 32 || c == 127)
            out += "\\x" + std::to_string(c);
        else
            out += static_cast<char>(c);
    }
    // Long rows are shortened for display only; the cut counts bytes and may fall inside a
    // multi-byte character.
    return out.size() > 80 ? out.substr(0, 80) + "..." : out;
}

// An empty section stands for a lookup without one. The value is compared only when found is true;
// otherwise each test expects its own reader's result for a miss.
struct LookupCase {
    const char *what;
    std::string content;
    std::string section;
    std::string key;
    bool found;
    std::string value;
};

// Shared by both lookup tests. Lines are read in pieces of at most 255 bytes, and a key counts
// only at the start of a piece. "K=" plus 298 letters therefore yields 255 - 2 = 253 of them,
// while a key at byte 255 of a long line does match. A section is just a marker to search for: it
// sets where reading begins, and nothing ends it. Content with a zero byte needs the explicit
// length, or the string would stop there.
const LookupCase kLookups[] = {
    {"keyed line", "Hourbook INI\nWorkDir=C:\\Data\\\nPanelPos_top=30\n", "", "WorkDir=", true,
     "C:\\Data\\"},
    {"leading blank is part of the line", " WorkDir=X\n", "", "WorkDir=", false, ""},
    {"case matters", "workdir=X\n", "", "WorkDir=", false, ""},
    {"key without separator matches longer keys", "Position=3\n", "", "Pos", true, "ition=3"},
    {"empty key matches the first line", "first line\nsecond\n", "", "", true, "first line"},
    {"first of two equal keys wins", "k=1\nk=2\n", "", "k=", true, "1"},
    {"key with nothing after it", "PanelPos_top=\n", "", "PanelPos_top=", true, ""},
    {"key in mid-line is no key", "x k=5\n", "", "k=", false, ""},
    {"last line without newline", "a=1\nb=2", "", "b=", true, "2"},
    {"empty file", "", "", "k=", false, ""},
    {"Korean key and value", "이름=홍길동\n", "", "이름=", true, "홍길동"},
    {"a zero byte ends the value", std::string("k=ab\0cd\n", 8), "", "k=", true, "ab"},
    // Files made where text mode strips CR come here with it: the value keeps the CR byte.
    {"CR LF line keeps its CR", "WorkDir=C:\\x\r\nk=1\r\n", "", "WorkDir=", true, "C:\\x\r"},
    {"missing section means the whole file", "k=1\n", "[Nope]", "k=", true, "1"},
    {"section has no end", "[A]\na=1\n[B]\nb=2\n", "[A]", "b=", true, "2"},
    {"section chooses between equal keys", "[A]\nk=1\n[B]\nk=2\n", "[B]", "k=", true, "2"},
    {"key above the section is not seen", "k=1\n[B]\nx=2\n", "[B]", "k=", false, ""},
    {"rest of the marker's line is the first piece", "Ax=1\n", "A", "x=", true, "1"},
    {"bracketed marker on the same line", "[A]x=1\n", "[A]", "x=", true, "1"},
    {"marker inside a line", "note [S] here\nk=3\n", "[S]", "k=", true, "3"},
    {"CR LF file with sections", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "[B]", "k=", true, "2\r"},
    // A 300-byte line arrives as 255 bytes and then the other 45 with the newline.
    {"key at the start of a line's second piece",
     std::string(255, 'a') + "K=" + std::string(43, 'b') + "\n", "", "K=", true,
     std::string(43, 'b')},
    {"long value is cut at the piece", "K=" + std::string(298, 'v') + "\n", "", "K=", true,
     std::string(253, 'v')},
    {"key longer than a piece never matches", std::string(300, 'q') + "\n", "",
     std::string(300, 'q'), false, ""},
};

TEST(FileLookup, SectionItemTable) {
    for (const LookupCase &c : kLookups) {
        SCOPED_TRACE(std::string(c.what) + ": '" + printable(c.content) + "'");
        TestFile file(c.content);
        // Starting at byte 1 proves two things: the search still begins at the top, since several
        // keys sit at byte 0, and the caller's position comes back afterwards. Seeking past the
        // end is allowed, so the empty file works as well.
        std::fseek(file.fp(), 1, SEEK_SET);
        char value[256] = "DEFAULT";
        EXPECT_EQ(QS_GetSectionItem(file.fp(), c.section.c_str(), c.key.c_str(), value), value);
        // On a miss the buffer must keep its earlier contents, which is how callers supply a
        // default.
        EXPECT_EQ(std::string(value), c.found ? c.value : "DEFAULT");
        EXPECT_EQ(std::ftell(file.fp()), 1);
    }
}

TEST(FileLookup, StringItemTable) {
    for (const LookupCase &c : kLookups) {
        // These readers take no section, so only rows without one apply.
        if (!c.section.empty())
            continue;
        SCOPED_TRACE(std::string(c.what) + ": '" + printable(c.content) + "'");
        TestFile file(c.content);
        std::fseek(file.fp(), 1, SEEK_SET);
        char kept[256] = "DEFAULT";
        EXPECT_EQ(QS_GetStringItem(file.fp(), c.key.c_str(), kept), kept);
        EXPECT_EQ(std::string(kept), c.found ? c.value : "DEFAULT");
        EXPECT_EQ(std::ftell(file.fp()), 1);
        // Same lookup, different miss: GetStringItem empties the buffer, where QS_GetStringItem
        // leaves the default in place.
        char cleared[256] = "DEFAULT";
        EXPECT_EQ(GetStringItem(file.fp(), c.key.c_str(), cleared), cleared);
        EXPECT_EQ(std::string(cleared), c.found ? c.value : "");
        EXPECT_EQ(std::ftell(file.fp()), 1);
    }
}

// The mode form walks through equal keys: a match leaves the file after its line, so the next
// call from the current position finds the next one; a miss restores the position.
TEST(FileLookup, ModeWalksThroughEqualKeys) {
    // The lines start at bytes 0, 4 and 8, and the file ends at 12. Mode 0 searches from the top
    // even though the file stands at 5; mode 1 goes on from the current position.
    TestFile file("k=1\nx=0\nk=2\n");
    char value[256] = "stale";
    std::fseek(file.fp(), 5, SEEK_SET);
    EXPECT_STREQ(GetStringItem_mode(file.fp(), "k=", value, 0), "1");
    EXPECT_EQ(std::ftell(file.fp()), 4);
    EXPECT_STREQ(GetStringItem_mode(file.fp(), "k=", value, 1), "2");
    EXPECT_EQ(std::ftell(file.fp()), 12);
    std::strcpy(value, "stale");
    EXPECT_STREQ(GetStringItem_mode(file.fp(), "k=", value, 1), "");
    EXPECT_EQ(std::ftell(file.fp()), 12);
    // The x= line lies behind byte 8, so a search from here must miss it and return to 8.
    std::fseek(file.fp(), 8, SEEK_SET);
    EXPECT_STREQ(GetStringItem_mode(file.fp(), "x=", value, 1), "");
    EXPECT_EQ(std::ftell(file.fp()), 8);
    // Pieces start wherever the file stands, not at a line start.
    std::fseek(file.fp(), 2, SEEK_SET);
    // From byte 2 the piece is "1" and its newline, so the key matches and leaves an empty value.
    // A miss would give the same text; only the position tells them apart, 4 here against 2.
    EXPECT_STREQ(GetStringItem_mode(file.fp(), "1", value, 1), "");
    EXPECT_EQ(std::ftell(file.fp()), 4);
}

// The first piece is the key plus 253 letters and ends at byte 255. The next call reads the
// remaining 47 letters as a piece without the key, then finds K=2.
TEST(FileLookup, ModeAfterLongLineContinuesWithItsNextPiece) {
    TestFile file("K=" + std::string(300, 'v') + "\nK=2\n");
    char value[256];
    GetStringItem_mode(file.fp(), "K=", value, 0);
    EXPECT_EQ(std::string(value), std::string(253, 'v'));
    EXPECT_EQ(std::ftell(file.fp()), 255);
    EXPECT_STREQ(GetStringItem_mode(file.fp(), "K=", value, 1), "2");
}

// The expected numbers assume that the caller passes 5 and 5.5 as defaults.
struct NumberCase {
    std::string text; // what follows the key; "<none>" for a file without the key
    int asLong;
    double asDouble;
};

// A missing key and an empty value both give the default, but text that is no number gives 0. The
// integer reader stops at the first character that is not a decimal digit, so "1e3" is 1 and
// "0x1A" is 0, while the double reader takes them as 1000 and 26.
const NumberCase kNumbers[] = {
    {"<none>", 5, 5.5},
    {"", 5, 5.5},
    {"12abc", 12, 12.0},
    {"abc", 0, 0.0},
    {" 7", 7, 7.0},
    {"\t8", 8, 8.0},
    {"+42", 42, 42.0},
    {"-3.7", -3, -3.7},
    {"1e3", 1, 1000.0},
    {"0x1A", 0, 26.0},
    {"7\r", 7, 7.0},
    // Beyond the 32-bit range an integer is held at the nearest end of it.
    {"99999999999", INT_MAX, 99999999999.0},
    {"-99999999999", INT_MIN, -99999999999.0},
};

// The leading [S] lets the same text serve the readers with and without a section.
std::string numberText(const NumberCase &c) {
    if (c.text == "<none>")
        return "[S]\nOther=1\n";
    return "[S]\nPanelPos_top=" + c.text + "\n";
}

TEST(NumericReaders, FileAndTextAgree) {
    for (const NumberCase &c : kNumbers) {
        SCOPED_TRACE("value '" + printable(c.text) + "'");
        const std::string text = numberText(c);
        TestFile file(text);
        EXPECT_EQ(QS_GetStringItem_long(file.fp(), "PanelPos_top=", 5), c.asLong);
        EXPECT_DOUBLE_EQ(QS_GetStringItem_double(file.fp(), "PanelPos_top=", 5.5), c.asDouble);
        EXPECT_EQ(QS_GetSectionItem_long(file.fp(), "[S]", "PanelPos_top=", 5), c.asLong);
        EXPECT_DOUBLE_EQ(QS_GetSectionItem_double(file.fp(), "[S]", "PanelPos_top=", 5.5),
                         c.asDouble);
        // All four file readers have to put the position back, so the file still stands at its
        // start.
        EXPECT_EQ(std::ftell(file.fp()), 0);
        EXPECT_EQ(QS_GetStringItem_long_from_String(text.c_str(), "PanelPos_top=", 5), c.asLong);
        EXPECT_DOUBLE_EQ(QS_GetStringItem_double_from_String(text.c_str(), "PanelPos_top=", 5.5),
                         c.asDouble);
    }
}

// The in-memory readers convert through a 256-byte buffer of their own: a longer value is cut
// to its first 255 bytes instead of overrunning it.
TEST(NumericReaders, LongValueInTextIsCut) {
    // Even after the cut, 255 sevens are far beyond the int range, so the result is held at
    // INT_MAX.
    const std::string digits = "k=" + std::string(400, '7') + "\n";
    EXPECT_EQ(QS_GetStringItem_long_from_String(digits.c_str(), "k=", 1), INT_MAX);
    // The first 255 characters are a 1 and 254 zeros, hence 1e254. The full text would be 1e400,
    // which no double can hold.
    const std::string real = "k=1" + std::string(400, '0') + "\n";
    EXPECT_DOUBLE_EQ(QS_GetStringItem_double_from_String(real.c_str(), "k=", 1.0), 1e254);
}

// The field after is the expected file position: just past the marker on a hit, equal to from on a
// miss. A startFlag of 0 searches from the top, 1 from the position given by from.
struct MarkerCase {
    const char *what;
    std::string content;
    std::string marker;
    long from;
    int startFlag;
    int found;
    long after;
};

// In "aabaabaaab" five bytes match before the sixth fails, yet the real match starts at byte 3, so
// a search that dropped its partial match would miss it. Byte 255 must not be taken for end of
// file. Its literals are split because E and c are hex digits and would join the \xff escape. The
// Korean row ends at 6 because each of its three syllables takes two bytes in the encoding these
// tests are built with.
const MarkerCase kMarkers[] = {
    {"contiguous only", "abaxbac", "abac", 0, 0, 0, 0},
    {"overlapping start", "aaab", "aab", 0, 0, 1, 4},
    {"fallback keeps a partial match", "aabaabaaab", "aabaaab", 0, 0, 1, 10},
    {"byte 255 before the marker",
     "xx\xff"
     "END",
     "END", 0, 0, 1, 6},
    {"byte 255 inside the marker",
     "ab\xff\xff"
     "c",
     "\xff\xff", 0, 0, 1, 4},
    {"zero byte before the marker", std::string("a\0bEND", 6), "END", 0, 0, 1, 6},
    {"marker ends the file", "xyzEND", "END", 0, 0, 1, 6},
    {"empty marker is never found", "abc", "", 1, 0, 0, 1},
    {"miss restores the position", "abcdef", "xyz", 2, 1, 0, 2},
    {"flag 0 starts at the top", "[S]..[S]", "[S]", 5, 0, 1, 3},
    {"flag 1 starts here", "[S]..[S]", "[S]", 3, 1, 1, 8},
    {"flag 1 does not look back", "[S]..", "[S]", 1, 1, 0, 1},
    {"Korean marker", "가나다=1", "나다", 0, 0, 1, 6},
};

TEST(MarkerSearch, FileTable) {
    for (const MarkerCase &c : kMarkers) {
        SCOPED_TRACE(std::string(c.what) + ": '" + printable(c.content) + "'");
        TestFile file(c.content);
        std::fseek(file.fp(), c.from, SEEK_SET);
        EXPECT_EQ(Move_File_Pointer_next_string(file.fp(), c.marker.c_str(), c.startFlag), c.found);
        EXPECT_EQ(std::ftell(file.fp()), c.after);
    }
}

TEST(MarkerSearch, TextTable) {
    for (const MarkerCase &c : kMarkers) {
        // The in-memory search has no starting position and its text ends at the first zero byte,
        // so rows depending on either are left out.
        if (c.startFlag != 0 || c.content.find('\0') != std::string::npos)
            continue;
        SCOPED_TRACE(std::string(c.what) + ": '" + printable(c.content) + "'");
        // A hit gives the index just past the marker, the same number as the file position; a miss
        // gives -1, since there is no position to restore.
        EXPECT_EQ(QS_Move_String_Index_next_string(c.content.c_str(), c.marker.c_str()),
                  c.found ? static_cast<int>(c.after) : -1);
    }
    EXPECT_EQ(QS_Move_String_Index_next_string("abcdef", "cd"), 4);
    EXPECT_EQ(QS_Move_String_Index_next_string("abc", "abc"), 3);
    EXPECT_EQ(QS_Move_String_Index_next_string("ab", "abc"), -1);
    EXPECT_EQ(QS_Move_String_Index_next_string("", "a"), -1);
}

// The search never seeks back, so it also runs on a stream that cannot seek at all.
TEST(MarkerSearch, ReadsForwardOnlyFromAPipe) {
    // The few bytes fit into the pipe's buffer, so writing them before anyone reads does not
    // block.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const char bytes[] = "xxaaab\xff"
                         "yy";
    ASSERT_EQ(write(fds[1], bytes, sizeof bytes - 1), static_cast<ssize_t>(sizeof bytes - 1));
    // With the write end closed, a search running past the data would meet end of file instead of
    // waiting forever.
    close(fds[1]);
    FILE *fp = fdopen(fds[0], "r");
    ASSERT_NE(fp, nullptr);
    // Flag 1 is needed here, as starting from the top would mean a seek. "aab" matches inside
    // "aaab", so the overlap has to be handled without rereading.
    EXPECT_EQ(Move_File_Pointer_next_string(fp, "aab", 1), 1);
    // The byte right after the marker must still be unread. fgetc returns it as 255, distinct from
    // EOF.
    EXPECT_EQ(std::fgetc(fp), 0xff);
    EXPECT_EQ(std::fgetc(fp), 'y');
    std::fclose(fp);
}

// Markers are at most 256 bytes; a longer one is searched as its first 256 bytes rather than
// overrunning the search's working storage.
TEST(MarkerSearch, LongMarkerIsCutTo256Bytes) {
    // The file holds only 256 letters in a row, so the full 300-byte marker could not match. The
    // hit ends at 2 + 256 = 258.
    const std::string marker(300, 'm');
    TestFile file("ab" + std::string(256, 'm') + "XYZ");
    EXPECT_EQ(Move_File_Pointer_next_string(file.fp(), marker.c_str(), 0), 1);
    EXPECT_EQ(std::ftell(file.fp()), 258);
    EXPECT_EQ(
        QS_Move_String_Index_next_string(("ab" + std::string(256, 'm')).c_str(), marker.c_str()),
        258);
    // One letter short of the cut length must still miss, which fixes the limit at exactly 256.
    EXPECT_EQ(QS_Move_String_Index_next_string(std::string(255, 'm').c_str(), marker.c_str()), -1);
}

// Unlike the file readers, this lookup finds the key anywhere in the text, so "AWorkDir=1" wins
// over the later line that starts with the key, and an empty key finds nothing. The value runs to
// the newline or the end of the text, keeping any CR.
TEST(TextLookup, ItemTable) {
    struct Case {
        std::string text, key;
        bool found;
        std::string value;
    } cases[] = {
        {"AWorkDir=1\nWorkDir=2\n", "WorkDir=", true, "1"},
        {"x=1\nWorkDir=", "WorkDir=", true, ""},
        {"k=1\nk=2\n", "k=", true, "1"},
        {"a k=5 b\nc", "k=", true, "5 b"},
        {"k=last", "k=", true, "last"},
        {"k=v\r\n", "k=", true, "v\r"},
        {"k=\n\n", "k=", true, ""},
        {"이름=홍길동\n", "이름=", true, "홍길동"},
        {"", "k=", false, ""},
        {"abc\n", "", false, ""},
        {"abc\n", "x=", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("'" + printable(c.text) + "' key '" + c.key + "'");
        char value[256] = "DEFAULT";
        EXPECT_EQ(QS_GetStringItem_from_String(c.text.c_str(), c.key.c_str(), value), value);
        EXPECT_EQ(std::string(value), c.found ? c.value : "DEFAULT");
    }
}

// A capture includes both markers and is cut to size - 1 bytes plus the terminator: size 6 leaves
// "BEGIN". The stream still moves past the end marker at 15. Without a start marker the position
// is restored; with a start but no end marker the result is 0, the buffer is empty and the stream
// stays just after the start marker, at 7.
TEST(Capture, BetweenMarkersTable) {
    struct Case {
        const char *what;
        std::string content, start, end;
        int size;
        long from;
        int result;
        std::string captured;
        long after;
    } cases[] = {
        {"both markers", "xxBEGIN abc END\nyy", "BEGIN", "END", 64, 0, 1, "BEGIN abc END", 15},
        {"cut to the buffer", "xxBEGIN abc END\nyy", "BEGIN", "END", 6, 0, 1, "BEGIN", 15},
        {"one-byte buffer", "xxBEGIN abc END\nyy", "BEGIN", "END", 1, 0, 1, "", 15},
        {"no start marker", "xx no markers", "BEGIN", "END", 64, 3, 0, "", 3},
        {"no end marker", "xxBEGIN abc", "BEGIN", "END", 64, 0, 0, "", 7},
        {"end before start is not seen", "END BEGIN x END", "BEGIN", "END", 64, 0, 1, "BEGIN x END",
         15},
        {"equal markers take the next one", "aXbXcX", "X", "X", 64, 0, 1, "XbX", 4},
        {"from the current position", "BEGIN1 END BEGIN2 END", "BEGIN", "END", 64, 5, 1,
         "BEGIN2 END", 21},
        {"bytes 255 and 0 are captured", std::string("<\xff\0>!", 5), "<", ">", 64, 0, 1,
         std::string("<\xff\0>", 4), 4},
        {"empty end marker", "BEGIN x", "BEGIN", "", 64, 0, 0, "", 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": '" + printable(c.content) + "'");
        TestFile file(c.content);
        std::fseek(file.fp(), c.from, SEEK_SET);
        char dest[80];
        // The largest size in the table is 64, so the 80-byte buffer always has a filler byte
        // right behind the part the call may use.
        std::memset(dest, '#', sizeof dest);
        EXPECT_EQ(
            QS_Capture_String_from_fp(file.fp(), c.start.c_str(), c.end.c_str(), dest, c.size),
            c.result);
        // Comparing by length rather than as a C string lets the row with a captured zero byte be
        // checked in full.
        EXPECT_EQ(std::string(dest, c.captured.size()), c.captured);
        EXPECT_EQ(dest[c.captured.size()], '\0');
        EXPECT_EQ(dest[c.size], '#'); // nothing beyond the caller's size
        EXPECT_EQ(std::ftell(file.fp()), c.after);
    }
}

} // namespace

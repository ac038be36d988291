// SPDX-License-Identifier: MIT
// String utilities: trims, counts, line-end conversions, HTML escaping, line copies, newline
// removal, swaps and inserts, each as a table of cases.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "QS_Toolbox.h"

namespace {

// A work buffer with room to grow and a guard pattern after it, so a routine that writes past
// what it should shows up as a changed guard even without a sanitizer.
struct Buffer {
    // A size of 0 picks six times the text plus 16. A given size is raised if needed to hold the
    // text and its terminator. The guard is appended last, directly behind the usable part: a
    // two-byte text with size 4 has 4 usable bytes, then 16 guard bytes.
    explicit Buffer(const std::string &text, size_t size = 0)
        : bytes(std::max(size ? size : text.size() * 6 + 16, text.size() + 1), '\0') {
        std::memcpy(bytes.data(), text.c_str(), text.size() + 1);
        bytes.insert(bytes.end(), 16, '#');
    }
    char *data() { return bytes.data(); }
    std::string str() const { return std::string(bytes.data()); }
    // Looks at the last 16 bytes, which are the guard as long as the vector is not resized after
    // construction.
    bool guardIntact() const {
        return std::string(bytes.end() - 16, bytes.end()) == std::string(16, '#');
    }
    std::vector<char> bytes;
};

TEST(Trim, EachFormRemovesItsSpaces) {
    // One input row feeds the four trims. Inner spaces disappear only in the all column, so a b
    // becomes ab there and stays as it is in the others.
    struct Case {
        std::string in, all, left, right, both;
    } cases[] = {
        {" a b  c ", "abc", "a b  c ", " a b  c", "a b  c"},
        {"", "", "", "", ""},
        {"   ", "", "", "", ""},
        {"abc", "abc", "abc", "abc", "abc"},
        {"\ta b\t", "\tab\t", "\ta b\t", "\ta b\t", "\ta b\t"}, // tabs are not spaces
        {"  업무 시간  ", "업무시간", "업무 시간  ", "  업무 시간", "업무 시간"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("input '" + c.in + "'");
        // The trims edit their argument in place, so each gets its own copy of the input.
        Buffer all(c.in), left(c.in), right(c.in), both(c.in);
        EXPECT_EQ(PLV_All_Trim(all.data()), all.data());
        EXPECT_EQ(all.str(), c.all);
        EXPECT_EQ(PLV_LTrim(left.data()), left.data());
        EXPECT_EQ(left.str(), c.left);
        // This trim and PLV_Trim return nothing, so only their text can be checked.
        PLV_RTrim(right.data());
        EXPECT_EQ(right.str(), c.right);
        PLV_Trim(both.data());
        EXPECT_EQ(both.str(), c.both);
    }
}

// The trims that rebuild their string do it in a 256-byte buffer: a longer result is cut to
// 255 bytes instead of overrunning it. Trailing trims need no buffer and keep everything.
TEST(Trim, LongInputIsCutTo255Bytes) {
    const std::string body(300, 'x');
    // A size of 400 holds the whole 300-byte body with its spaces, so a cut at 255 comes from the
    // routine and not from the buffer.
    Buffer all(" " + body + " ", 400), left("  " + body, 400), both("  " + body + "  ", 400);
    PLV_All_Trim(all.data());
    EXPECT_EQ(all.str(), std::string(255, 'x'));
    PLV_LTrim(left.data());
    EXPECT_EQ(left.str(), std::string(255, 'x'));
    PLV_Trim(both.data());
    EXPECT_EQ(both.str(), std::string(255, 'x'));
    Buffer right(body + "   ", 400);
    PLV_RTrim(right.data());
    EXPECT_EQ(right.str(), body);
    EXPECT_TRUE(all.guardIntact() && left.guardIntact() && both.guardIntact());
}

TEST(Count, ItemsCharactersAndColons) {
    // Items are runs of printable bytes, and punctuation belongs to them: 34,5 is one item, and
    // 12:30:45 is one item with two colons. The DEL case is written as two literals because b is a
    // hex digit and would otherwise become part of the escape.
    struct Case {
        std::string s;
        int items;
        int colons;
    } cases[] = {
        {"12 34,5", 2, 0},
        {"a\tb\nc", 3, 0},
        {"", 0, 0},
        {"    ", 0, 0},
        {"x", 1, 0},
        {"12:30:45", 1, 2},
        {" a\x7f"
         "b ",
         2, 0},         // DEL separates
        {"업무", 0, 0}, // CP949 bytes BE F7 B9 AB are all above 127
        {"가a", 1, 0},  // 가 is B0 A1: no byte in 33..126, 'a' is an item
        {"::", 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("input '" + c.s + "'");
        EXPECT_EQ(Count_item_in_string(c.s.c_str()), c.items);
        EXPECT_EQ(QS_Search_colon(c.s.c_str()), c.colons);
    }
}

TEST(Count, SearchCharComparesLowByteAndSkipsTerminator) {
    // The int is reduced to its low byte: 'b' + 256 is 354, whose low byte is 98, again 'b'.
    // Likewise -1 and 255 both match the byte 0xff. Searching for 0 finds nothing, since the
    // terminator is not part of the text.
    struct Case {
        const char *s;
        int c;
        int found;
    } cases[] = {
        {"abc", 'b', 1}, {"abc", 'x', 0},       {"abc", 0, 0},   {"", 'a', 0},
        {"a:b", ':', 1}, {"abc", 'b' + 256, 1}, {"\xff", -1, 1}, {"\xff", 255, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.s) + " / " + std::to_string(c.c));
        EXPECT_EQ(QS_str_SrchChar(c.s, c.c), c.found);
    }
}

TEST(LineEnds, ConversionsOfCarriageReturnAndNewline) {
    // The noCr column drops a carriage return even when no newline follows, so x, CR, y becomes
    // xy.
    struct Case {
        std::string in, symbols, noCr;
    } cases[] = {
        {"\r\n", "<CR><LF>", "\n"},
        {"a\r\nb\n", "a<CR><LF>b<LF>", "a\nb\n"},
        {"x\ry", "x<CR>y", "xy"},
        {"", "", ""},
        {"업무\r\n", "업무<CR><LF>", "업무\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("input '" + c.in + "'");
        // Both buffers are sized to the documented minimum, which puts the guard right behind it.
        // CR LF grows from 2 to 8 bytes, and with the terminator fills the 9 bytes exactly.
        Buffer sym("", c.in.size() * 4 + 1), lf("", c.in.size() + 1);
        EXPECT_EQ(QS_Conv_String_to_ASCII_Symbol(c.in.c_str(), sym.data()), sym.data());
        EXPECT_EQ(sym.str(), c.symbols);
        EXPECT_EQ(QS_Conv_CRLF_to_LF(c.in.c_str(), lf.data()), lf.data());
        EXPECT_EQ(lf.str(), c.noCr);
        EXPECT_TRUE(sym.guardIntact() && lf.guardIntact());
    }
}

TEST(Html, EscapesWithAndWithoutTags) {
    // In a run of blanks the first stays and the later ones become entities, so three blanks give
    // one blank and two entities. With keepTags set, a less-than sign is still escaped when no
    // closing sign follows, or when a blank or newline comes right after it.
    struct Case {
        int keepTags;
        std::string in, out;
    } cases[] = {
        {0, "a  b", "a &nbsp;b"},
        {0, "  x", " &nbsp;x"},
        {0, "a   b", "a &nbsp;&nbsp;b"},
        {1, "x<b>y</b> 1 < 2", "x<b>y</b> 1 &lt; 2"},
        {0, "x<b>y</b> 1 < 2", "x&lt;b&gt;y&lt;/b&gt; 1 &lt; 2"},
        {1, "a<b", "a&lt;b"},
        {1, "a< b>", "a&lt; b&gt;"},
        {1, "a<\nb>", "a&lt;<BR>b&gt;"},
        {1, "<a href=\"x\" & 'y'>t", "<a href=\"x\" & 'y'>t"}, // nothing inside a tag escaped
        {1, "<>", "<>"},
        {1, "a<", "a&lt;"},
        {0, "Tom & \"Jerry\" 'x'", "Tom &amp; &quot;Jerry&quot; &#039;x&#039;"},
        {0, "line1\nline2", "line1<BR>line2"},
        {0, "a\r\nb", "a\r<BR>b"},
        {0, "업무 > 기타", "업무 &gt; 기타"},
        {0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("flag " + std::to_string(c.keepTags) + " input '" + c.in + "'");
        // The old text stale must be overwritten and not appended to, which matters most for the
        // empty input. There the requested size is 1, and the constructor raises it to 6 so that
        // the old text fits.
        Buffer out("stale", c.in.size() * 6 + 1);
        EXPECT_EQ(QSPHP_htmlentities(c.keepTags, c.in.c_str(), out.data()), 1);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_TRUE(out.guardIntact());
    }
}

TEST(Html, WorstCaseFitsSixTimesTheSource) {
    // An apostrophe becomes a six-byte entity, so 100 of them make 600 bytes and, with the
    // terminator, use up the 601-byte buffer exactly.
    const std::string in(100, '\'');
    Buffer out("", in.size() * 6 + 1);
    QSPHP_htmlentities(0, in.c_str(), out.data());
    EXPECT_EQ(out.str().size(), 600u);
    EXPECT_TRUE(out.guardIntact());
}

TEST(Sgets, CopiesOneLineWithinTheLimit) {
    // The size counts the terminator. For ab, newline, cd, a size of 3 leaves room for ab alone,
    // while 4 also takes the newline. Size 1 gives an empty text, and -1 sets no limit but still
    // stops after the first newline.
    struct Case {
        int size;
        std::string src, out;
    } cases[] = {
        {4, "abcdef", "abc"}, {-1, "ab\ncd", "ab\n"}, {-1, "abcdef", "abcdef"},
        {3, "ab\ncd", "ab"},  {4, "ab\ncd", "ab\n"},  {1, "abc", ""},
        {-1, "", ""},         {-1, "\n\n", "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " input '" + c.src + "'");
        // The buffer starts full of z, so a missing terminator would show as z bytes trailing the
        // copied line.
        Buffer dst("zzzzzzzz", 16);
        EXPECT_EQ(QS_sgets(dst.data(), c.size, c.src.c_str()), dst.data());
        EXPECT_EQ(dst.str(), c.out);
    }
}

// A size of 0 leaves no room even for the terminator: nothing may be written.
TEST(Sgets, SizeZeroWritesNothing) {
    // The array has no terminator, so single bytes are compared instead of strings.
    char dst[2] = {'q', 'q'};
    QS_sgets(dst, 0, "abc");
    EXPECT_EQ(dst[0], 'q');
    // Of the negative sizes, -1 alone means no limit; -5 must write nothing, like 0.
    QS_sgets(dst, -5, "abc");
    EXPECT_EQ(dst[0], 'q');
}

TEST(DelNl, EachModeRemovesItsNewlines) {
    // The same newlines give different results by mode. Mode 2 ignores one inside the text, mode 1
    // turns a, newline, b, newline, c into a, newline, bc, and mode 0 returns how many it removed,
    // 3 for the row with three. Modes 3 and -1 change nothing. A carriage return stays in place.
    struct Case {
        int mode;
        std::string in, out;
        int result;
    } cases[] = {
        {2, "abc\n", "abc", 1}, {2, "abc", "abc", 0},         {2, "", "", 0},
        {2, "a\n\n", "a\n", 1}, {2, "a\nb", "a\nb", 0},       {1, "a\nb\nc", "a\nbc", 1},
        {1, "abc", "abc", 0},   {1, "ab\n", "ab", 1},         {0, "a\n\nb\n", "ab", 3},
        {0, "\n", "", 1},       {0, "abc", "abc", 0},         {3, "a\n", "a\n", 0},
        {-1, "a\n", "a\n", 0},  {0, "업무\r\n", "업무\r", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " input '" + c.in + "'");
        Buffer s(c.in);
        EXPECT_EQ(QS_Del_nl(s.data(), c.mode), c.result);
        EXPECT_EQ(s.str(), c.out);
    }
}

TEST(Swap, IntegersAndStrings) {
    int a = 3, b = -7;
    QS_Swap_int(&a, &b);
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 3);

    // With -1 the longer length counts, so swapping abc with x moves 3 bytes and both buffers need
    // 4. A smaller count also shortens both texts: 2 leaves uv and ab, and 0 leaves both empty.
    struct Case {
        std::string a, b;
        int count;
        std::string outA, outB;
    } cases[] = {
        {"abc", "x", -1, "x", "abc"}, {"abc", "xyz", -1, "xyz", "abc"},
        {"", "", -1, "", ""},         {"abcdef", "uvwxyz", 2, "uv", "ab"},
        {"abc", "xyz", 0, "", ""},    {"업무", "가정", -1, "가정", "업무"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a + " <-> " + c.b);
        // Room for 16 bytes lets the shorter text's buffer take in the longer text.
        Buffer sa(c.a, 16), sb(c.b, 16);
        QS_Swap_String(sa.data(), sb.data(), c.count);
        EXPECT_EQ(sa.str(), c.outA);
        EXPECT_EQ(sb.str(), c.outB);
    }
}

// A negative count other than -1 names no bytes; cutting "at the count" would write before
// the buffers.
TEST(Swap, NegativeCountLeavesBothBuffers) {
    Buffer a("abc", 8), b("xyz", 8);
    // The count -4 must not be treated like -1, so both texts stay as they were.
    QS_Swap_String(a.data(), b.data(), -4);
    EXPECT_EQ(a.str(), "abc");
    EXPECT_EQ(b.str(), "xyz");
}

TEST(Insert, PutsTheByteInFront) {
    struct Case {
        std::string in;
        int c;
        std::string out;
    } cases[] = {
        {"bc", 'a', "abc"},
        {"", 'x', "x"},
        {"업무", ' ', " 업무"},
    };
    for (const Case &c : cases) {
        // The size is the exact need: the text, its terminator and the new byte. For bc that is 4
        // bytes, so moving the text by more than one place would damage the guard.
        Buffer s(c.in, c.in.size() + 2);
        EXPECT_EQ(QS_InsertChar_before_String(s.data(), c.c), s.data());
        EXPECT_EQ(s.str(), c.out);
        EXPECT_TRUE(s.guardIntact());
    }
}

} // namespace

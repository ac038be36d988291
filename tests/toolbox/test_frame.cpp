// SPDX-License-Identifier: MIT
// The program title and the release helper of the library frame.
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "QS_Toolbox.h"

namespace {

TEST(Frame, TitleIsBannerBlankHyphenBlankTitle) {
    const struct {
        const char *banner;
        const char *title;
        const char *expected;
    } cases[] = {
        {"QS Hourbook", "Hourbook v1.0.006", "QS Hourbook - Hourbook v1.0.006"},
        {"QS Hourbook", "", "QS Hourbook - "},
        {"", "Hourbook v1.0.006", " - Hourbook v1.0.006"},
        {"업무 기록", "하루 기록 v1", "업무 기록 - 하루 기록 v1"},
    };
    for (const auto &c : cases) {
        char out[256];
        std::memset(out, 'X', sizeof out);
        QS_GenProgTitle(c.banner, c.title, out);
        EXPECT_STREQ(out, c.expected);

        std::memset(out, 'X', sizeof out);
        EXPECT_EQ(QS_InitDLL(c.banner, c.title, out), 1);
        EXPECT_STREQ(out, c.expected);
    }
}

TEST(Frame, TitleMayBeFormattedInPlace) {
    char out[256] = "Hourbook v1.0.006";
    QS_GenProgTitle("QS Hourbook", out, out);
    EXPECT_STREQ(out, "QS Hourbook - Hourbook v1.0.006");

    char again[256] = "Hourbook v1.0.006";
    EXPECT_EQ(QS_InitDLL("QS Hourbook", again, again), 1);
    EXPECT_STREQ(again, "QS Hourbook - Hourbook v1.0.006");
}

TEST(Frame, LongTitleIsFormattedWholeIntoTheCallersBuffer) {
    // Titles past any buffer of the library's own, ending in a two-byte character that a cut at
    // a fixed size would split.
    for (std::size_t length : {1022u, 1023u, 1024u, 1025u, 4000u}) {
        SCOPED_TRACE(length);
        std::string title(length - 2, 'a');
        title += "가";
        const std::string expected = "QS Hourbook - " + title;

        std::vector<char> out(expected.size() + 1, 'X');
        QS_GenProgTitle("QS Hourbook", title.c_str(), out.data());
        EXPECT_EQ(std::string(out.data()), expected);

        std::vector<char> inPlace(expected.size() + 1, 'X');
        std::memcpy(inPlace.data(), title.c_str(), title.size() + 1);
        EXPECT_EQ(QS_InitDLL("QS Hourbook", inPlace.data(), inPlace.data()), 1);
        EXPECT_EQ(std::string(inPlace.data()), expected);
    }
}

TEST(Frame, BannerMayBeFormattedInPlace) {
    char out[256] = "업무 기록";
    QS_GenProgTitle(out, "하루 기록 v1", out);
    EXPECT_STREQ(out, "업무 기록 - 하루 기록 v1");

    char both[256] = "같은 글";
    QS_GenProgTitle(both, both, both);
    EXPECT_STREQ(both, "같은 글 - 같은 글");
}

TEST(Frame, FreeAndNullReleasesOnceAndIgnoresNull) {
    QS_Free_and_NULL(nullptr);

    // Under the address sanitizer a block that is not released shows as a leak, one released
    // twice as a double free.
    char *block = static_cast<char *>(std::malloc(64));
    ASSERT_NE(block, nullptr);
    char *const before = block;
    QS_Free_and_NULL(block);
    EXPECT_EQ(block, before) << "the caller's variable keeps its value";

    void *zeroed = std::calloc(100, 828);
    QS_Free_and_NULL(zeroed);
}

} // namespace

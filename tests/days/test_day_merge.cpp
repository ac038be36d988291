// SPDX-License-Identifier: MIT
// The merge of two versions of one day, rule by rule: what appears once, what appears from one
// side only, what is kept twice and marked, and the merges that must not happen at all.
#include <cstring>
#include <string>
#include <vector>

#include "Hourbook_DayMerge.h"

namespace {

// An item written "HH:MM-HH:MM category/tag/summary/details", "--:--" for a time not set.
TASK_ITEM item(const std::string &text) {
    // Zero-filling matters here: the strncpy calls below copy at most one byte less than each
    // field holds, so the last byte stays zero and every field ends properly.
    TASK_ITEM it{};
    // A time not set becomes -1, any other the seconds since midnight: "09:30" gives 9 * 3600 + 30
    // * 60 = 34200.
    auto time = [](const std::string &t) {
        return t == "--:--" ? -1 : std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3)) * 60;
    };
    // The times sit at fixed places: start in bytes 0 to 4, end in 6 to 10, fields from 12 on.
    // With no start and no end the line therefore opens with "--:-----:--", the middle dash being
    // the separator.
    it.start = time(text.substr(0, 5));
    it.end = time(text.substr(6, 5));
    std::vector<std::string> fields(4);
    size_t field = 0;
    // Only the first three slashes separate fields; a later one belongs to the details. A line
    // shorter than 12 bytes makes substr throw.
    for (char c : text.substr(12))
        if (c == '/' && field < 3)
            ++field;
        else
            fields[field] += c;
    std::strncpy(it.category, fields[0].c_str(), sizeof it.category - 1);
    std::strncpy(it.tag, fields[1].c_str(), sizeof it.tag - 1);
    std::strncpy(it.summary, fields[2].c_str(), sizeof it.summary - 1);
    std::strncpy(it.details, fields[3].c_str(), sizeof it.details - 1);
    return it;
}

// Turns an item back into the form item() reads, so that expected and merged items compare as
// text. Seconds below a whole minute are dropped, and any negative time prints as "--:--".
std::string text(const TASK_ITEM &it) {
    auto time = [](int32_t t) {
        char s[16];
        if (t < 0)
            return std::string("--:--");
        std::snprintf(s, sizeof s, "%02d:%02d", t / 3600, t / 60 % 60);
        return std::string(s);
    };
    return time(it.start) + "-" + time(it.end) + " " + it.category + "/" + it.tag + "/" +
           it.summary + "/" + it.details;
}

// Owns the items that its record points to. The record holds a bare pointer into the vector, so a
// Day has to outlive every use of its record, and a copied Day would still point at the first
// one's items.
struct Day {
    std::vector<TASK_ITEM> items;
    DAY_RECORD record{};
    Day(const std::vector<std::string> &lines, int d = 17) {
        for (const std::string &line : lines)
            items.push_back(item(line));
        record.year = 2026;
        record.month = 12;
        record.day = static_cast<int8_t>(d);
        // Taken only after the loop, because push_back can move the vector's storage and leave an
        // earlier pointer dangling.
        record.items = items.data();
        record.count = static_cast<int32_t>(items.size());
        // Capacity equals count, so such a record has no spare room; the Apply checks swap in a
        // larger buffer for that reason.
        record.capacity = record.count;
    }
};

// Gives each mark a word, so a failed comparison reads plainly. A value outside the enumeration
// comes out as "?" and matches no expected line.
const char *mark(DayMergeMark m) {
    switch (m) {
    case DAY_MERGE_BOTH:
        return "both";
    case DAY_MERGE_OURS:
        return "ours";
    case DAY_MERGE_THEIRS:
        return "theirs";
    case DAY_MERGE_DIFFERS_OURS:
        return "differs ours";
    case DAY_MERGE_DIFFERS_THEIRS:
        return "differs theirs";
    }
    return "?";
}

// In the table, added is the number of merged items beyond those ours had, and differs counts
// marked items, not pairs. Three starts in conflict thus give six merged lines, added 3 and
// differs 6.
TEST(DayMerge, EachRule) {
    const struct {
        const char *rule;
        std::vector<std::string> ours, theirs;
        std::vector<std::string> merged; // "mark | item"
        int added, differs;
    } cases[] = {
        {"an item in both appears once",
         {"09:00-10:00 업무/A사/설계/"},
         {"09:00-10:00 업무/A사/설계/"},
         {"both | 09:00-10:00 업무/A사/설계/"},
         0,
         0},
        {"items in only one appear, in start order",
         {"09:00-10:00 업무/A사/설계/", "13:00-14:00 가정//점심/"},
         {"09:00-10:00 업무/A사/설계/", "11:00-12:00 교회/성가대/연습/"},
         {"both | 09:00-10:00 업무/A사/설계/", "theirs | 11:00-12:00 교회/성가대/연습/",
          "ours | 13:00-14:00 가정//점심/"},
         1,
         0},
        {"the same start with another end: both, marked",
         {"09:00-10:00 업무/A사/설계/"},
         {"09:00-11:00 업무/A사/설계/"},
         {"differs ours | 09:00-10:00 업무/A사/설계/",
          "differs theirs | 09:00-11:00 업무/A사/설계/"},
         1,
         2},
        {"the same start, another category, tag or summary: both, marked",
         {"09:00-10:00 업무/A사/설계/", "10:00-11:00 업무/A사/a/", "11:00-12:00 업무/A사/b/"},
         {"09:00-10:00 기타/A사/설계/", "10:00-11:00 업무/B사/a/", "11:00-12:00 업무/A사/c/"},
         {"differs ours | 09:00-10:00 업무/A사/설계/",
          "differs theirs | 09:00-10:00 기타/A사/설계/", "differs ours | 10:00-11:00 업무/A사/a/",
          "differs theirs | 10:00-11:00 업무/B사/a/", "differs ours | 11:00-12:00 업무/A사/b/",
          "differs theirs | 11:00-12:00 업무/A사/c/"},
         3,
         6},
        {"details that differ are kept on both sides too",
         {"09:00-10:00 업무/A사/설계/first"},
         {"09:00-10:00 업무/A사/설계/second"},
         {"differs ours | 09:00-10:00 업무/A사/설계/first",
          "differs theirs | 09:00-10:00 업무/A사/설계/second"},
         1,
         2},
        {"an open item the other device ended",
         {"09:00---:-- 업무/A사/설계/"},
         {"09:00-12:00 업무/A사/설계/"},
         {"differs ours | 09:00---:-- 업무/A사/설계/",
          "differs theirs | 09:00-12:00 업무/A사/설계/"},
         1,
         2},
        {"an item matched beside another at its start is no conflict",
         {"09:00-10:00 업무/A사/설계/"},
         {"09:00-10:00 업무/A사/설계/", "09:00-09:30 기타//전화/"},
         {"both | 09:00-10:00 업무/A사/설계/", "theirs | 09:00-09:30 기타//전화/"},
         1,
         0},
        {"repeats count: kept as often as the version that repeats most",
         {"09:00-10:00 업무/A사/설계/", "09:00-10:00 업무/A사/설계/"},
         {"09:00-10:00 업무/A사/설계/"},
         {"both | 09:00-10:00 업무/A사/설계/", "ours | 09:00-10:00 업무/A사/설계/"},
         0,
         0},
        {"items without a start come last, never marked",
         {"--:-----:-- 기타//메모/"},
         {"--:-----:-- 기타//다른 메모/", "08:00-09:00 업무/A사/x/"},
         {"theirs | 08:00-09:00 업무/A사/x/", "ours | --:-----:-- 기타//메모/",
          "theirs | --:-----:-- 기타//다른 메모/"},
         2,
         0},
        {"an empty side takes the other whole",
         {},
         {"09:00-10:00 업무/A사/설계/"},
         {"theirs | 09:00-10:00 업무/A사/설계/"},
         1,
         0},
        {"theirs empty: ours unchanged",
         {"09:00-10:00 업무/A사/설계/"},
         {},
         {"ours | 09:00-10:00 업무/A사/설계/"},
         0,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        Day ours(c.ours), theirs(c.theirs);
        DAY_MERGE merge;
        ASSERT_EQ(Merge_Day_Records(ours.record, theirs.record, HOURBOOK_CAPACITY, &merge), 0);
        std::vector<std::string> merged;
        // The loop reads marks by the index of items, so unequal lengths have to stop the test
        // first.
        ASSERT_EQ(merge.items.size(), merge.marks.size());
        for (size_t i = 0; i < merge.items.size(); ++i)
            merged.push_back(std::string(mark(merge.marks[i])) + " | " + text(merge.items[i]));
        // Comparing whole lists checks order, marks and contents at once, and also catches an item
        // too many or too few.
        EXPECT_EQ(merged, c.merged);
        EXPECT_EQ(merge.added, c.added);
        EXPECT_EQ(merge.differs, c.differs);
    }
}

TEST(DayMerge, MergesThatCannotHappenChangeNothing) {
    Day ours({"09:00-10:00 업무/A사/설계/"});
    // The item is the same as in ours and only the day differs, so the refusal can come from
    // nothing but the date.
    Day other_day({"09:00-10:00 업무/A사/설계/"}, 18);
    DAY_MERGE merge;
    // A leftover item put in beforehand: the list being empty afterwards shows that a refused
    // merge clears its output.
    merge.items.push_back(item("01:00-02:00 x/y/z/"));
    EXPECT_EQ(Merge_Day_Records(ours.record, other_day.record, HOURBOOK_CAPACITY, &merge),
              DAY_MERGE_OTHER_DAY);
    EXPECT_TRUE(merge.items.empty());

    // Two full days of different items hold more than one day can.
    std::vector<std::string> a, b;
    // Items start every ten minutes and last five, i / 6 being the hour and i % 6 * 10 the minute:
    // i = 59 gives 09:50-09:55 in a and 21:50-21:55 in b. No start is shared, so the merge would
    // need 120 places.
    for (int i = 0; i < 60; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d-%02d:%02d 업무/A사/a/", i / 6, i % 6 * 10,
                      i / 6, i % 6 * 10 + 5);
        a.push_back(line);
        std::snprintf(line, sizeof line, "%02d:%02d-%02d:%02d 업무/A사/b/", i / 6 + 12, i % 6 * 10,
                      i / 6 + 12, i % 6 * 10 + 5);
        b.push_back(line);
    }
    Day full_a(a), full_b(b);
    EXPECT_EQ(Merge_Day_Records(full_a.record, full_b.record, HOURBOOK_CAPACITY, &merge),
              DAY_MERGE_TOO_MANY);
    EXPECT_TRUE(merge.items.empty());
    // Each item finds its match, so 60 and 60 make 60. The limit applies to the merged items, not
    // to the sum of both sides.
    EXPECT_EQ(Merge_Day_Records(full_a.record, full_a.record, HOURBOOK_CAPACITY, &merge), 0)
        << "a day merged with itself fits as it did";
    EXPECT_EQ(merge.items.size(), 60u);

    // Apply puts the items in, keeps the date, and refuses what does not fit.
    Day target({"23:00-23:30 기타//old/"});
    // This buffer replaces the Day's own one-item storage and must live as long as target.record
    // is used. Count goes to 0 while capacity says 3.
    std::vector<TASK_ITEM> room(3);
    target.record.items = room.data();
    target.record.capacity = 3;
    target.record.count = 0;
    DAY_MERGE two;
    // The temporary Day is gone after this statement, yet two is still used below; that works
    // because the merge holds its items by value.
    ASSERT_EQ(Merge_Day_Records(ours.record, Day({"11:00-12:00 교회//x/"}).record, 3, &two), 0);
    ASSERT_TRUE(Apply_Day_Merge(two, &target.record));
    EXPECT_EQ(target.record.count, 2);
    EXPECT_EQ(text(target.record.items[1]), "11:00-12:00 교회//x/");
    EXPECT_EQ(target.record.day, 17);
    // Two items no longer fit into a capacity of one. The count still being 2 afterwards shows
    // that the refusal comes before anything is written to it.
    target.record.capacity = 1;
    EXPECT_FALSE(Apply_Day_Merge(two, &target.record));
    EXPECT_EQ(target.record.count, 2) << "unchanged";
}

} // namespace

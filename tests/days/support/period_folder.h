// SPDX-License-Identifier: MIT
// A small folder of day files for the period summary, built byte by byte: the week of Monday
// 4 March 2024 and the next Monday and Tuesday, with every kind of day a summary meets.
//   03-01 Fri  before the range
//   03-04 Mon  work 09-12 (A사) and 13-18 (B사), family 12-13 (no tag)
//   03-05 Tue  work 09:00-11:30 (A사), family 11:30-12:00, church 19-21 (성가대)
//   03-06 Wed  no file
//   03-07 Thu  damaged: three items announced, one there
//   03-08 Fri  work 09-10 (A사), then an item never ended (other, tag a,"b")
//   03-09 Sat  other 22-23 (=SUM(A1)), work 23:58-00:30 past midnight (B사)
//   03-10 Sun  a text file under a day file's name
//   03-11 Mon  work 08-09 (C:\temp), church 09:00-09:30 (성가대)
//   03-12 Tue  a day file of another version
//   03-13 Wed  after the range
// Beside them: names that only look like day files, and a report text file.
#pragma once

#include <string>

#include "days/support/day_file_bytes.h"
#include "support/test_files.h"

namespace periodfolder {

// The range the fixture is made for.
constexpr const char *kFrom = "2024-03-04";
constexpr const char *kTo = "2024-03-12";

inline int32_t at(int h, int m) {
    return h * 3600 + m * 60;
}

inline void write(const std::string &dir) {
    using namespace daybytes;
    auto put = [&](const char *name, const std::string &bytes) {
        testfiles::writeAll(dir + "/" + name, bytes);
    };
    put("HB_20240301.dat",
        header(10, 2024, 3, 1, 1) + item(at(9, 0), at(17, 0), "업무", "A사", "before"));
    put("HB_20240304.dat", header(10, 2024, 3, 4, 3) +
                               item(at(9, 0), at(12, 0), "업무", "A사", "설계") +
                               item(at(12, 0), at(13, 0), "가정", "", "점심") +
                               item(at(13, 0), at(18, 0), "업무", "B사", "구현", "상세"));
    put("HB_20240305.dat", header(10, 2024, 3, 5, 3) +
                               item(at(9, 0), at(11, 30), "업무", "A사", "회의") +
                               item(at(11, 30), at(12, 0), "가정", "", "점심") +
                               item(at(19, 0), at(21, 0), "교회", "성가대", "연습"));
    put("HB_20240307.dat",
        header(10, 2024, 3, 7, 3) + item(at(9, 0), at(10, 0), "업무", "A사", "cut"));
    put("HB_20240308.dat", header(10, 2024, 3, 8, 2) +
                               item(at(9, 0), at(10, 0), "업무", "A사", "a") +
                               item(at(10, 0), -1, "운동", "a,\"b\"", "never ended"));
    put("HB_20240309.dat", header(10, 2024, 3, 9, 2) +
                               item(at(22, 0), at(23, 0), "기타", "=SUM(A1)", "late") +
                               item(at(23, 58), at(0, 30), "업무", "B사", "past midnight"));
    put("HB_20240310.dat", "hello, not a day file\n");
    put("HB_20240311.dat", header(10, 2024, 3, 11, 2) +
                               item(at(8, 0), at(9, 0), "업무", "C:\\temp", "x") +
                               item(at(9, 0), at(9, 30), "교회", "성가대", "y"));
    put("HB_20240312.dat", header(11, 2024, 3, 12, 0));
    put("HB_20240313.dat",
        header(10, 2024, 3, 13, 1) + item(at(9, 0), at(17, 0), "업무", "A사", "after"));
    put("HB_20240305.txt", "Hourbook Text Data File version 1.0\n");
    put("HB_2024036.dat", header(10, 2024, 3, 6, 0));
    put("HB_20240332.dat", header(10, 2024, 3, 32, 0));
    put("hb_20240306.dat", header(10, 2024, 3, 6, 0));
}

} // namespace periodfolder

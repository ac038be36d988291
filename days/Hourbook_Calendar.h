// SPDX-License-Identifier: MIT
// Dates of the proleptic Gregorian calendar, without time zones: the day library's one place
// for calendar arithmetic. The period summary introduced them, hence the names.
#pragma once

#include <cstdint>
#include <string>

// A calendar date (proleptic Gregorian), month 1..12. Day files name years 1 to 9999.
struct SUMMARY_DATE {
    int year;
    int month;
    int day;
};

bool Summary_Date_Valid(const SUMMARY_DATE &date);
// 28 to 31 days; month 1..12.
int Summary_Days_In_Month(int year, int month);
// Days since 1970-01-01 (negative before), so dates compare and count as integers.
int64_t Summary_Day_Number(const SUMMARY_DATE &date);
SUMMARY_DATE Summary_Date_Of_Day_Number(int64_t number);
// 0 Monday ... 6 Sunday; weeks run Monday to Sunday.
int Summary_Weekday(const SUMMARY_DATE &date);
extern const char *const Summary_Weekday_Name[7]; // 월 화 수 목 금 토 일 (CP949)
// Exactly "YYYY-MM-DD" naming a valid date; false leaves date as it was.
bool Summary_Parse_Date(const char *text, SUMMARY_DATE *date);
std::string Summary_Format_Date(const SUMMARY_DATE &date); // "YYYY-MM-DD"

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes days/data/holidays_kr.tsv: Korea's public holidays, 2020 to 2030. The years up to
# 2027 are the announced ones (the days declared for elections and as temporary holidays are
# listed by hand below); the later years follow the same rules, so they can be worked out now
# and checked against the almanac once it is announced. Run from the top folder:
#     python3 scripts/holidays_kr.py > days/data/holidays_kr.tsv
import datetime

FIRST, LAST = 2020, 2030
# The day the list was put together, named in its comment line.
MADE = datetime.date(2026, 12, 17)

# The solar dates of the lunar days that make holidays, as the Korean lunisolar calendar (new
# moons reckoned in Korean time) gives them: lunar 1/1 (설날), 4/8 (부처님 오신 날) and 8/15
# (추석). Written out from the calendar, not computed here. 2027 and 2028 are years whose
# lunar new year falls a day after China's, because the new moon comes just after midnight
# in Korea.
LUNAR = {
    2020: ("2020-01-25", "2020-04-30", "2020-10-01"),
    2021: ("2021-02-12", "2021-05-19", "2021-09-21"),
    2022: ("2022-02-01", "2022-05-08", "2022-09-10"),
    2023: ("2023-01-22", "2023-05-27", "2023-09-29"),
    2024: ("2024-02-10", "2024-05-15", "2024-09-17"),
    2025: ("2025-01-29", "2025-05-05", "2025-10-06"),
    2026: ("2026-02-17", "2026-05-24", "2026-09-25"),
    2027: ("2027-02-07", "2027-05-13", "2027-09-15"),
    2028: ("2028-01-27", "2028-05-02", "2028-10-03"),
    2029: ("2029-02-13", "2029-05-20", "2029-09-22"),
    2030: ("2030-02-03", "2030-05-09", "2030-09-12"),
}

# Fixed days: (month, day, name, first year).
FIXED = [
    (1, 1, "신정", FIRST),
    (3, 1, "삼일절", FIRST),
    (5, 1, "노동절", 2026),
    (5, 5, "어린이날", FIRST),
    (6, 6, "현충일", FIRST),
    (7, 17, "제헌절", 2026),
    (8, 15, "광복절", FIRST),
    (10, 3, "개천절", FIRST),
    (10, 9, "한글날", FIRST),
    (12, 25, "성탄절", FIRST),
]

# Days declared one by one: election days and temporary holidays.
DECLARED = [
    ("2020-04-15", "제21대 국회의원 선거"),
    ("2020-08-17", "임시공휴일"),
    ("2022-03-09", "제20대 대통령 선거"),
    ("2022-06-01", "제8회 전국동시지방선거"),
    ("2023-10-02", "임시공휴일"),
    ("2024-04-10", "제22대 국회의원 선거"),
    ("2024-10-01", "국군의 날(임시공휴일)"),
    ("2025-01-27", "임시공휴일"),
    ("2025-06-03", "제21대 대통령 선거"),
    ("2026-06-03", "제9회 전국동시지방선거"),
]

# Substitute holidays: since 2014 for 설날, 추석 (a Sunday or another holiday) and 어린이날
# (a Saturday, Sunday or another holiday); from 2021-08-04 also 삼일절, 광복절, 개천절 and
# 한글날; from 2023-05-04 also 부처님 오신 날 and 성탄절. The substitute is the first day after
# that is neither a holiday nor a weekend day.
WEEKEND_RULE_SINCE = {
    "어린이날": datetime.date(2014, 1, 1),
    "삼일절": datetime.date(2021, 8, 4),
    "광복절": datetime.date(2021, 8, 4),
    "개천절": datetime.date(2021, 8, 4),
    "한글날": datetime.date(2021, 8, 4),
    "부처님 오신 날": datetime.date(2023, 5, 4),
    "성탄절": datetime.date(2023, 5, 4),
}


def day(text):
    return datetime.date.fromisoformat(text)


def main():
    days = {}  # date -> [names]

    def add(date, name):
        days.setdefault(date, []).append(name)

    for year in range(FIRST, LAST + 1):
        for month, d, name, since in FIXED:
            if year >= since:
                add(datetime.date(year, month, d), name)
        seol, buddha, chuseok = (day(t) for t in LUNAR[year])
        for offset in (-1, 0, 1):
            add(seol + datetime.timedelta(offset), "설날")
            add(chuseok + datetime.timedelta(offset), "추석")
        add(buddha, "부처님 오신 날")
    for text, name in DECLARED:
        add(day(text), name)

    designated = {d: list(n) for d, n in days.items()}

    def free(date):
        return date not in days and date.weekday() < 5

    def next_free(date):
        date += datetime.timedelta(1)
        while not free(date):
            date += datetime.timedelta(1)
        return date

    subs = []
    for year in range(FIRST, LAST + 1):
        seol, buddha, chuseok = (day(t) for t in LUNAR[year])
        for name, centre in (("설날", seol), ("추석", chuseok)):
            block = [centre + datetime.timedelta(o) for o in (-1, 0, 1)]
            clashes = sum(1 for b in block if b.weekday() == 6 or len(designated[b]) > 1)
            subs += [(block[-1], name)] * clashes
    for date, names in sorted(designated.items()):
        ruled = [n for n in names if n in WEEKEND_RULE_SINCE and date >= WEEKEND_RULE_SINCE[n]]
        if date.weekday() >= 5:
            subs += [(date, n) for n in ruled]
        elif len(names) > 1 and ruled and not set(names) & {"설날", "추석"}:
            # Two holidays on one weekday give one substitute; a clash with 설날 or 추석 was
            # counted with their three days above.
            subs.append((date, ruled[-1]))
    for after, name in sorted(subs):
        add(next_free(after), "대체공휴일(%s)" % name)

    print("# 대한민국 공휴일 (관공서의 공휴일에 관한 규정과 공휴일 지정 고시, 한국천문연구원 "
          "월력요항 기준). 2020~2027년은 발표된 대로, 2028~2030년은 같은 규정과 음력 날짜로 "
          "계산한 것. 작성 %s" % MADE.isoformat())
    print("# 형식: YYYY-MM-DD<탭>이름, UTF-8. 자기 쉬는 날은 설정 폴더의 holidays.tsv에 같은 형식으로")
    for date in sorted(days):
        for name in days[date]:
            print("%s\t%s" % (date.isoformat(), name))


main()

// SPDX-License-Identifier: MIT
// The preferences file's text: reading it value by value over the defaults, writing it back
// with what a person wrote beside the keys kept.
#include "Hourbook_PrefsText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Hourbook_TextCode.h"

namespace {

// A preferences file is a few hundred bytes; anything past this is not one.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The kind selects a branch in readValue, in valueText and in expectation, so a new kind needs a
// case in each of the three. MINUTES and HOURS take 0 or an empty value as off, while WEEK_HOURS
// refuses both.
enum Kind { MINUTES, HOURS, WEEK_HOURS, CLOCK, DAYS, FLAG, FOLDER, CATEGORIES };

// One row of the key table. The names are matched exactly by findKey, so they are written in lower
// case, the form Prefs_Parse folds a file's names to.
struct Key {
    const char *group;
    const char *name;
    Kind kind;
    // Read only for MINUTES, HOURS and WEEK_HOURS. The messages in expectation spell the same
    // limits out in words, so a change here has to be made there too.
    int max; // numbers: the largest value read
};

// The position of a row is the key's index everywhere: in numberField, in the seen and written
// arrays, and in the order Prefs_Compose adds missing keys. Rows of one group stand together, but
// what ties a key to its group is the group name, not the position.
const Key kKeys[] = {
    {"idle", "minutes", MINUTES, 1440},
    {"reminders", "nothing_running_minutes", MINUTES, 1440},
    {"reminders", "work_start", CLOCK, 0},
    {"reminders", "work_end", CLOCK, 0},
    {"reminders", "work_days", DAYS, 0},
    {"reminders", "long_item_hours", HOURS, 24},
    {"reminders", "end_of_day", CLOCK, 0},
    {"tray", "enabled", FLAG, 0},
    {"tray", "close_to_tray", FLAG, 0},
    {"data", "folder", FOLDER, 0},
    {"week", "work_categories", CATEGORIES, 0},
    {"week", "normal_hours", WEEK_HOURS, 168},
    {"week", "max_hours", WEEK_HOURS, 168},
};
constexpr int kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Where each key's value lives in the record.
int *numberField(HOURBOOK_PREFS &p, int key) {
    // Same order as kKeys. The nullptr entries are work_days, folder and work_categories, which
    // are not int fields; their branches in readValue and valueText go to the record directly and
    // must not use this pointer.
    int *fields[] = {&p.idle_minutes,  &p.nothing_running_minutes,
                     &p.work_start,    &p.work_end,
                     nullptr,          &p.long_item_hours,
                     &p.end_of_day,    &p.tray_enabled,
                     &p.close_to_tray, nullptr,
                     nullptr,          &p.normal_hours,
                     &p.max_hours};
    // This catches a missing or extra entry but not two entries swapped, so a new key has to go in
    // at the same position in both lists.
    static_assert(sizeof fields / sizeof fields[0] == kKeyCount, "one field per key");
    return fields[key];
}

// Strips spaces and tabs at the ends only; text made of nothing else becomes empty. A carriage
// return is not handled here, since splitLines has already taken it off.
std::string trim(const std::string &s) {
    size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

// Folds ASCII letters only and leaves every other byte alone, so UTF-8 sequences come through
// intact and the result does not depend on the locale.
std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The conversion is done only for its verdict and the UTF-16 text is thrown away. NUL is looked
// for separately because it is a valid UTF-8 character but has no place in a preference.
bool validUtf8(const std::string &s) {
    std::string ignored;
    return s.find('\0') == std::string::npos && Text_Convert("UTF-16LE", "UTF-8", s, &ignored);
}

// Tab counts as a control character here. Prefs_Parse calls this after trimming, so tabs at the
// ends of a line pass while one inside it makes the line be refused.
bool hasControl(const std::string &s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// Whole decimal numbers only: no sign, no fraction, no unit, at most six digits.
bool readNumber(const std::string &text, int max, int *value) {
    // Six digits keep n at 999999 or less, so the sum below cannot overflow an int. Leading zeros
    // count as digits: "000010" reads as 10 and "0000010" is refused.
    if (text.empty() || text.size() > 6)
        return false;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n > max)
        return false;
    *value = n;
    return true;
}

// Case does not matter, and value is written only when a word is recognised. valueText writes the
// flag back as "true" or "false" whichever word was read.
bool readFlag(const std::string &text, int *value) {
    const std::string t = lower(text);
    if (t == "true" || t == "yes" || t == "on" || t == "1") {
        *value = 1;
        return true;
    }
    if (t == "false" || t == "no" || t == "off" || t == "0") {
        *value = 0;
        return true;
    }
    return false;
}

std::string problemText(const Key &key, const char *why) {
    std::string text = "[";
    text += key.group;
    text += "] ";
    text += key.name;
    text += ": ";
    text += why;
    return text;
}

// What a value must look like, said to the person who wrote it.
const char *expectation(const Key &key) {
    switch (key.kind) {
    case MINUTES:
        return "0부터 1440까지의 분이어야 합니다. 기본값을 씁니다";
    case HOURS:
        return "0부터 24까지의 시간이어야 합니다. 기본값을 씁니다";
    case WEEK_HOURS:
        return "1부터 168까지의 시간이어야 합니다. 기본값을 씁니다";
    case CLOCK:
        return "09:00 같은 시각이어야 합니다. 기본값을 씁니다";
    case DAYS:
        return "1(월요일)부터 7(일요일)까지의 요일, 예: 1-5 또는 1,3,5. 기본값을 씁니다";
    case FLAG:
        return "true 또는 false여야 합니다. 기본값을 씁니다";
    case FOLDER:
        return "/로 시작하는 폴더 경로여야 합니다. 기본 폴더를 씁니다";
    case CATEGORIES:
        return "쉼표로 나눈 분류 이름이어야 합니다. 기본값을 씁니다";
    }
    return "";
}

// Reads one value into prefs; false leaves the default.
bool readValue(const Key &key, int index, const std::string &value, HOURBOOK_PREFS &prefs) {
    // This is nullptr for DAYS, FOLDER and CATEGORIES, so only the number, clock and flag branches
    // may write through it.
    int *field = numberField(prefs, index);
    switch (key.kind) {
    case MINUTES:
    case HOURS:
        if (value.empty()) {
            *field = 0;
            return true;
        }
        return readNumber(value, key.max, field);
    // Zero is refused here, unlike for MINUTES and HOURS, because no week length means off.
    // Reading into n first keeps the field unchanged when the value is 0.
    case WEEK_HOURS: {
        int n = 0;
        if (!readNumber(value, key.max, &n) || n == 0)
            return false;
        *field = n;
        return true;
    }
    case CLOCK:
        return Prefs_Read_Clock(value, field) != 0;
    case DAYS:
        return Prefs_Read_Days(value, &prefs.work_days) != 0;
    case FLAG:
        return readFlag(value, field);
    case FOLDER:
        // A relative folder would follow whatever directory the program was started from.
        if (!value.empty() && (value[0] != '/' || value.size() >= 260))
            return false;
        prefs.data_folder = value;
        return true;
    // The file holds UTF-8 and the record CP949, so the conversion comes first and the length
    // limit below counts CP949 bytes. A Hangul syllable takes two of them, so nine syllables fit
    // and ten do not.
    case CATEGORIES: {
        std::string cp949;
        if (value.empty() || !Text_Convert("CP949", "UTF-8", value, &cp949))
            return false;
        // Every name must fit a category cell of the day file.
        size_t start = 0;
        // Running up to and including the size makes a trailing comma yield one more, empty name,
        // so "a," is refused just as "a,,b" is. Splitting at the comma byte is sound because it
        // never occurs as the second byte of a CP949 character.
        while (start <= cp949.size()) {
            size_t comma = cp949.find(',', start);
            if (comma == std::string::npos)
                comma = cp949.size();
            const std::string name = trim(cp949.substr(start, comma - start));
            if (name.empty() || name.size() > 19)
                return false;
            start = comma + 1;
        }
        prefs.work_categories = cp949;
        return true;
    }
    }
    return false;
}

std::string valueText(const Key &key, int index, const HOURBOOK_PREFS &prefs_in) {
    // numberField hands out a writable pointer and so needs a record it may change; the copy lets
    // this function keep a const parameter.
    HOURBOOK_PREFS prefs = prefs_in;
    const int *field = numberField(prefs, index);
    switch (key.kind) {
    case MINUTES:
    case HOURS:
    case WEEK_HOURS:
        return std::to_string(*field);
    case CLOCK:
        // An off clock or an empty set of days gives empty text here, which readValue reads back
        // as off. Prefs_Parse relies on this round trip to restore defaults, and Prefs_Compose to
        // write the file.
        return Prefs_Clock_Text(*field);
    case DAYS:
        return Prefs_Days_Text(prefs.work_days);
    case FLAG:
        return *field ? "true" : "false";
    case FOLDER:
        return prefs.data_folder;
    case CATEGORIES: {
        std::string utf8;
        return Text_Convert("UTF-8", "CP949", prefs.work_categories, &utf8) ? utf8 : std::string();
    }
    }
    return std::string();
}

// Accepts LF and CRLF endings and a leading byte order mark, all of which are dropped.
// Prefs_Compose splits the old text with this as well, so the text it writes has neither the mark
// nor carriage returns. A final newline adds no empty line.
std::vector<std::string> splitLines(const std::string &text_in) {
    std::string text = text_in;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The index into kKeys, or -1 when the pair is unknown. Both parts have to match, since a name
// belongs to its group: "minutes" exists only under "idle".
int findKey(const std::string &group, const std::string &name) {
    for (int i = 0; i < kKeyCount; ++i)
        if (group == kKeys[i].group && name == kKeys[i].name)
            return i;
    return -1;
}

bool knownGroup(const std::string &group) {
    for (const Key &key : kKeys)
        if (group == key.group)
            return true;
    return false;
}

// The name as the window can show it: what has no CP949 form becomes '?'.
std::string shown(const std::string &utf8) {
    std::string out;
    if (Text_Convert("CP949", "UTF-8", utf8.substr(0, 40), &out) && !hasControl(out))
        return out;
    return "?";
}

} // namespace

HOURBOOK_PREFS Prefs_Defaults(void) {
    HOURBOOK_PREFS p;
    p.idle_minutes = 10;
    p.nothing_running_minutes = 15;
    p.work_start = 9 * 3600;
    p.work_end = 18 * 3600;
    p.work_days = 0x3E; // Monday to Friday
    p.long_item_hours = 3;
    p.end_of_day = 18 * 3600 + 10 * 60;
    p.tray_enabled = 1;
    p.close_to_tray = 0;
    p.data_folder.clear();
    p.work_categories = "업무";
    p.normal_hours = 40;
    p.max_hours = 52;
    return p;
}

// Empty text and "0" both mean off and give -1, because 0 seconds is midnight, a real time.
// Otherwise one or two hour digits and exactly two minute digits are needed: "9:05" gives 9 * 3600
// + 5 * 60 = 32700, while "9:5" and "24:00" are refused.
int Prefs_Read_Clock(const std::string &text_in, int *seconds) {
    const std::string text = trim(text_in);
    if (text.empty() || text == "0") {
        *seconds = -1;
        return 1;
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() - colon != 3)
        return 0;
    int h = 0, m = 0;
    if (!readNumber(text.substr(0, colon), 23, &h) || !readNumber(text.substr(colon + 1), 59, &m))
        return 0;
    *seconds = h * 3600 + m * 60;
    return 1;
}

std::string Prefs_Clock_Text(int seconds) {
    if (seconds < 0)
        return std::string();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60);
    return text;
}

// Collects the bits in a local set and stores them only once the whole list has read, so a bad
// part leaves days alone. "1-3,5" sets bits 1, 2, 3 and 5, which is 0x2E.
int Prefs_Read_Days(const std::string &text_in, unsigned *days) {
    const std::string text = trim(text_in);
    if (text.empty() || text == "0") {
        *days = 0;
        return 1;
    }
    unsigned set = 0;
    size_t start = 0;
    // The pass at start == size turns a trailing comma into an empty part, which readNumber
    // refuses.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string part = trim(text.substr(start, comma - start));
        const size_t dash = part.find('-');
        int first = 0, last = 0;
        if (dash == std::string::npos) {
            if (!readNumber(part, 7, &first))
                return 0;
            last = first;
        } else if (!readNumber(trim(part.substr(0, dash)), 7, &first) ||
                   !readNumber(trim(part.substr(dash + 1)), 7, &last)) {
            return 0;
        }
        // Days start at 1, so a 0 inside a list is refused although "0" alone means none. A range
        // may not wrap around the week: "6-2" does not read, "1-2,6-7" does.
        if (first < 1 || last < first)
            return 0;
        for (int d = first; d <= last; ++d)
            set |= 1u << d;
        start = comma + 1;
    }
    *days = set;
    return 1;
}

std::string Prefs_Days_Text(unsigned days) {
    std::string text;
    int d = 1;
    while (d <= 7) {
        if (!(days & (1u << d))) {
            ++d;
            continue;
        }
        // Finds the end of a run of set days. A run of three or more is written with a dash and a
        // run of two with a comma, so 0x2E gives "1-3,5" and Saturday with Sunday gives "6,7".
        int last = d;
        while (last + 1 <= 7 && (days & (1u << (last + 1))))
            ++last;
        if (!text.empty())
            text += ",";
        text += std::to_string(d);
        if (last > d)
            text += (last == d + 1 ? "," : "-") + std::to_string(last);
        d = last + 1;
    }
    return text;
}

// Goes through the lines once, carrying the current group along, and changes one key at a time.
// The two week limits are compared only after the last line, because either may come first.
// problems may be null, in which case nothing is reported.
HOURBOOK_PREFS Prefs_Parse(const std::string &text, std::vector<PREFS_PROBLEM> *problems) {
    HOURBOOK_PREFS prefs = Prefs_Defaults();
    const HOURBOOK_PREFS defaults = prefs;
    auto name = [problems](int line, const std::string &what) {
        if (problems)
            problems->push_back({line, what});
    };
    std::string group;
    bool groupUsable = false; // keys under a header that did not read are not guessed at
    bool seen[kKeyCount] = {};
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Counted from 1 over all lines, blank and comment lines included, so the number matches
        // what an editor shows.
        const int number = static_cast<int>(i) + 1;
        const std::string line = trim(lines[i]);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (!validUtf8(line) || hasControl(line)) {
            name(number, "UTF-8 글자가 아니거나 제어 문자가 있어 읽지 않았습니다");
            continue;
        }
        if (line[0] == '[') {
            groupUsable = false;
            if (line.back() != ']') {
                name(number, "그룹 이름이 ]로 끝나지 않아 그 아래 값을 읽지 않았습니다");
                // Not empty and not a known group, so the values below are skipped without a
                // message each; the header's own message already covers them.
                group = "?";
                continue;
            }
            group = lower(trim(line.substr(1, line.size() - 2)));
            groupUsable = knownGroup(group);
            if (!groupUsable)
                name(number, "알 수 없는 그룹 [" + shown(group) + "]");
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            name(number, "'이름=값' 꼴이 아닌 줄을 읽지 않았습니다");
            continue;
        }
        if (!groupUsable) {
            if (group.empty())
                name(number, "그룹 밖의 값을 읽지 않았습니다");
            continue;
        }
        const std::string key = lower(trim(line.substr(0, equals)));
        const std::string value = trim(line.substr(equals + 1));
        const int index = findKey(group, key);
        if (index < 0) {
            name(number, "[" + group + "] 알 수 없는 이름 " + shown(key));
            continue;
        }
        if (seen[index])
            name(number, problemText(kKeys[index], "두 번 나와 나중 값을 씁니다"));
        seen[index] = true;
        // Values are read into a copy and taken over only on success, so a value that fails
        // halfway cannot leave prefs partly changed.
        HOURBOOK_PREFS candidate = prefs;
        if (readValue(kKeys[index], index, value, candidate)) {
            prefs = candidate;
        } else {
            // The default, not an earlier line's value: the value last written is the one
            // that did not read.
            HOURBOOK_PREFS restore = prefs;
            HOURBOOK_PREFS fallback = defaults;
            // The default goes through its text form and readValue, so the same per-kind code sets
            // the one field and no second switch is needed. Each default must therefore read back
            // from its own text.
            std::string dflt = valueText(kKeys[index], index, fallback);
            readValue(kKeys[index], index, dflt, restore);
            prefs = restore;
            name(number, problemText(kKeys[index], expectation(kKeys[index])));
        }
    }
    // Also catches one limit set against the other's default: normal_hours=60 alone meets the
    // default maximum of 52, and both go back to 40 and 52.
    if (prefs.max_hours < prefs.normal_hours) {
        name(0, "[week] max_hours가 normal_hours보다 작아 둘 다 기본값을 씁니다");
        prefs.normal_hours = defaults.normal_hours;
        prefs.max_hours = defaults.max_hours;
    }
    return prefs;
}

// Group and key are compared as given, without the lower-casing Prefs_Parse does, so callers pass
// them as spelled in kKeys.
int Prefs_Set(HOURBOOK_PREFS *prefs, const char *group, const char *key, const std::string &value,
              std::string *problem) {
    const int index = findKey(group, key);
    if (index < 0)
        return 0;
    HOURBOOK_PREFS candidate = *prefs;
    // Refusing control characters also keeps line breaks out; one inside a folder path would split
    // the value over two lines when Prefs_Compose writes it.
    if (!validUtf8(value) || hasControl(value) ||
        !readValue(kKeys[index], index, trim(value), candidate)) {
        if (problem)
            *problem = problemText(kKeys[index], expectation(kKeys[index]));
        return 0;
    }
    *prefs = candidate;
    return 1;
}

// Works in two passes: the first copies the old lines and replaces known keys where they stand,
// the second adds the keys that were not met. From empty text it builds a full file, with a
// comment line and then each group under its own header.
std::string Prefs_Compose(const std::string &old, const HOURBOOK_PREFS &prefs) {
    std::vector<std::string> lines = splitLines(old);
    if (lines.empty())
        lines.push_back("# Hourbook preferences: every key and its default are in the README.");
    bool written[kKeyCount] = {};
    std::string group;
    // The line after which a group's missing keys go: its last key line, or its header.
    std::vector<std::pair<std::string, size_t>> groupEnds;
    std::vector<std::string> out;
    for (const std::string &raw : lines) {
        const std::string line = trim(raw);
        if (!line.empty() && line[0] == '[' && line.back() == ']') {
            group = lower(trim(line.substr(1, line.size() - 2)));
            out.push_back(raw);
            groupEnds.push_back({group, out.size()});
            continue;
        }
        const size_t equals = line.find('=');
        const bool keyLine =
            !line.empty() && line[0] != '#' && line[0] != ';' && equals != std::string::npos;
        const int index = keyLine ? findKey(group, lower(trim(line.substr(0, equals)))) : -1;
        if (index >= 0) {
            // A later copy of a key written already would take over on the next read.
            if (written[index])
                continue;
            out.push_back(std::string(kKeys[index].name) + "=" +
                          valueText(kKeys[index], index, prefs));
            written[index] = true;
        } else {
            out.push_back(raw);
        }
        if (!groupEnds.empty() && keyLine)
            groupEnds.back().second = out.size();
    }
    // Keys added to a group move its end along, so they follow each other in kKeys order. When a
    // group appears twice in the file, the last one is used.
    for (int i = 0; i < kKeyCount; ++i) {
        if (written[i])
            continue;
        const std::string line = std::string(kKeys[i].name) + "=" + valueText(kKeys[i], i, prefs);
        size_t at = std::string::npos;
        for (auto &g : groupEnds)
            if (g.first == kKeys[i].group)
                at = g.second;
        if (at == std::string::npos) {
            if (!out.empty() && !trim(out.back()).empty())
                out.push_back("");
            out.push_back(std::string("[") + kKeys[i].group + "]");
            out.push_back(line);
            groupEnds.push_back({kKeys[i].group, out.size()});
            continue;
        }
        out.insert(out.begin() + static_cast<long>(at), line);
        // The insertion pushes down everything from at onward, this group's own end included. With
        // [reminders] ending at 1 and [tray] at 2, a line inserted at 1 makes them 2 and 3;
        // without this the next key would land above the one just added.
        for (auto &g : groupEnds)
            if (g.second >= at)
                ++g.second;
    }
    std::string text;
    for (const std::string &line : out)
        text += line + "\n";
    return text;
}

// Appends to text without clearing it, and the size limit counts what is already there, so callers
// pass an empty string. After a result other than 0, text may hold part of the file.
int Prefs_Read_File(const char *path, std::string *text) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer. The type is then
    // checked on the open descriptor, so it is the very file that gets read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? -1 : 1;
    struct stat st;
    int result = 0;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result = 1;
    } else if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        result = 2;
    } else {
        char chunk[4096];
        ssize_t got;
        // The size is tested again while reading because the file can grow after fstat. The loop
        // stops at most one chunk past the limit.
        while ((got = read(fd, chunk, sizeof chunk)) > 0 && text->size() <= kMaxFileBytes)
            text->append(chunk, static_cast<size_t>(got));
        if (got < 0)
            result = 1;
        else if (text->size() > kMaxFileBytes)
            result = 2;
    }
    close(fd);
    return result;
}

// Starts from the default rules so that whatever the preferences do not cover keeps its default.
// The check comes last, when all three values are in place.
WEEK_RULES Prefs_Week_Rules(const HOURBOOK_PREFS &prefs) {
    WEEK_RULES rules = Week_Rules_Default();
    rules.work_categories = Week_Parse_Categories(prefs.work_categories);
    rules.normal_hours = prefs.normal_hours;
    rules.max_hours = prefs.max_hours;
    Week_Rules_Check(&rules);
    return rules;
}

// SPDX-License-Identifier: MIT
// Reading the holiday lists: lines of date and name, UTF-8 on disk, CP949 in the table.
#include "Hourbook_Holidays.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A name longer than this is no holiday's name but a damaged line.
constexpr size_t kMostNameBytes = 200;

// UTF-8 → CP949; false when the text is not valid UTF-8. A character CP949 cannot hold
// becomes '?', as everywhere else at the program's edges.
bool To_CP949(const std::string &utf8, std::string *cp949) {
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without the code page only plain ASCII passes.
        for (unsigned char c : utf8)
            if (c >= 0x80)
                return false;
        *cp949 = utf8;
        return true;
    }
    cp949->clear();
    char *src = const_cast<char *>(utf8.data());
    size_t left = utf8.size();
    bool ok = true;
    while (left > 0) {
        char buffer[256];
        char *dst = buffer;
        size_t room = sizeof buffer;
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        cp949->append(buffer, static_cast<size_t>(dst - buffer));
        if (r != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        if (errno != EILSEQ) { // cut off at the end
            ok = false;
            break;
        }
        // Valid UTF-8 that CP949 lacks becomes '?'; anything else is a damaged line.
        unsigned char lead = static_cast<unsigned char>(*src);
        size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                                                       : 0;
        bool valid = length > 0 && length <= left;
        for (size_t i = 1; valid && i < length; ++i)
            valid = (static_cast<unsigned char>(src[i]) & 0xC0) == 0x80;
        if (!valid) {
            ok = false;
            break;
        }
        cp949->push_back('?');
        src += length;
        left -= length;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return ok;
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

void Problem(HOLIDAYS *holidays, const std::string &file, int line, const std::string &reason) {
    holidays->problems.push_back(HOLIDAY_PROBLEM{file, line, reason});
}

// One line, without its line end; true when it added a day.
void Parse_Line(std::string line, const std::string &file, int number, HOLIDAYS *holidays) {
    size_t start = 0;
    while (start < line.size() && Blank(line[start]))
        ++start;
    if (start == line.size() || line[start] == '#')
        return;
    line.erase(0, start);
    while (!line.empty() && Blank(line.back()))
        line.pop_back();
    SUMMARY_DATE date{};
    if (line.size() < 10 || !Summary_Parse_Date(line.substr(0, 10).c_str(), &date)) {
        Problem(holidays, file, number, "날짜가 올바르지 않습니다 (YYYY-MM-DD)");
        return;
    }
    if (line.size() == 10) {
        Problem(holidays, file, number, "날짜 뒤에 이름이 없습니다");
        return;
    }
    if (!Blank(line[10])) {
        Problem(holidays, file, number, "날짜와 이름 사이에 탭이 있어야 합니다");
        return;
    }
    size_t name_start = 10;
    while (name_start < line.size() && Blank(line[name_start]))
        ++name_start;
    std::string name;
    if (!To_CP949(line.substr(name_start), &name)) {
        Problem(holidays, file, number, "UTF-8로 쓰인 글자가 아닙니다");
        return;
    }
    if (name.size() > kMostNameBytes) {
        Problem(holidays, file, number, "이름이 너무 깁니다");
        return;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) {
            Problem(holidays, file, number, "이름에 제어 문자가 있습니다");
            return;
        }
    std::string &names = holidays->names[Summary_Day_Number(date)];
    // The user's file may repeat a day of the shipped list: it is one holiday.
    size_t at = 0;
    while (at <= names.size()) {
        const size_t end = std::min(names.find(", ", at), names.size());
        if (names.compare(at, end - at, name) == 0)
            return;
        at = end + 2;
    }
    names += (names.empty() ? "" : ", ") + name;
}

} // namespace

void Holidays_Parse(const std::string &text, const std::string &file, HOLIDAYS *holidays) {
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int number = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Parse_Line(line, file, ++number, holidays);
        at = end + 1;
    }
}

int Holidays_Load(const char *path, HOLIDAYS *holidays) {
    // Non-blocking, so a FIFO put in the file's place cannot hold the program up.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return 0;
        Problem(holidays, path, 0, std::string("읽을 수 없습니다: ") + std::strerror(errno));
        return -1;
    }
    struct stat info {};
    std::string reason;
    if (fstat(fd, &info) != 0)
        reason = std::string("읽을 수 없습니다: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "보통 파일이 아닙니다";
    else if (info.st_size > HOLIDAYS_MOST_BYTES)
        reason = "파일이 너무 큽니다";
    std::string text;
    if (reason.empty()) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = read(fd, &text[got], text.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                reason = std::string("읽을 수 없습니다: ") + std::strerror(errno);
                break;
            }
            if (n == 0)
                break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
    }
    close(fd);
    if (!reason.empty()) {
        Problem(holidays, path, 0, reason);
        return -1;
    }
    Holidays_Parse(text, path, holidays);
    return 1;
}

const std::string *Holiday_Name(const HOLIDAYS &holidays, const SUMMARY_DATE &date) {
    const auto found = holidays.names.find(Summary_Day_Number(date));
    return found == holidays.names.end() ? nullptr : &found->second;
}

// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the settings file reader. Whatever the file holds, every text it
// stores stays terminated inside its field, a file without the header changes nothing, and
// what was read is written back and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Hourbook.h"
#include "Hourbook_INI.h"

// Hourbook_INI.cpp also places the main panel and finds the program's and the settings'
// directories; the reader needs neither, so these only have to exist for the link and are
// never called.
int panelHandle = 0;
int SetPanelPos(int, int, int) {
    std::abort();
}
int KeepPanelOnScreen(int) {
    std::abort();
}
int GetProjectDir(char *, int) {
    std::abort();
}
int GetSettingsDir(char *, int) {
    std::abort();
}
int MakePathname(const char *, const char *, char *, int) {
    std::abort();
}
// Its neighbour in the settings-table file releases blocks through the library frame.
extern "C" void QS_Free_and_NULL(void *) {
    std::abort();
}

namespace {

std::string scratch_path(const char *name) {
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/fuzz_settings_file_" + std::to_string(getpid()) + "_" + name;
}

bool endsInCarriageReturn(const char *text) {
    const std::size_t length = std::strlen(text);
    return length > 0 && text[length - 1] == '\r';
}

bool terminated(const char *field, std::size_t size) {
    return std::memchr(field, '\0', size) != nullptr;
}

// Known values in every field, so a reader that touches what it should not shows.
void reset() {
    HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    std::memset(&s, 0x5A, sizeof s);
    std::strcpy(s.WorkDir, "/default/");
    std::strcpy(s.DataFilenameFullPath, "");
    std::strcpy(s.DataFilenameOnly, "");
    s.PanelPos_top = 30;
    s.PanelPos_left = 4;
    Proc_INIDESetting_of_Initialize_Hourbook_INI();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string input = scratch_path("input.ini");
    static const std::string again = scratch_path("again.ini");
    FILE *f = std::fopen(input.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    reset();
    const HOURBOOK_INI_SETTING before = hourbook_ini_setting;
    const int accepted = Open_Hourbook_INI(input.c_str());
    const HOURBOOK_INI_SETTING &s = hourbook_ini_setting;
    if (!terminated(s.WorkDir, sizeof s.WorkDir) ||
        !terminated(s.DataFilenameFullPath, sizeof s.DataFilenameFullPath) ||
        !terminated(s.DataFilenameOnly, sizeof s.DataFilenameOnly))
        std::abort();
    if (!accepted) {
        if (std::memcmp(&before, &s, sizeof s) != 0)
            std::abort();
        return 0;
    }

    // The round trip holds for text: a value that ends in a carriage return (a zero byte ends a
    // value early and may leave one there, and so may a last line without its line feed) is
    // written back as a line whose end the next read takes for CR LF. And the keyed look-ups
    // read 255-byte pieces of a line, so a working directory longer than one piece may show a
    // key in its second piece; only shorter ones must read back alike.
    if (std::memchr(data, '\0', size) != nullptr || std::strlen(s.WorkDir) > 240 ||
        endsInCarriageReturn(s.WorkDir) || endsInCarriageReturn(s.DataFilenameFullPath) ||
        endsInCarriageReturn(s.DataFilenameOnly))
        return 0;
    const HOURBOOK_INI_SETTING read = s;
    if (Save_Hourbook_INI(again.c_str()) != 1)
        return 0;
    reset();
    if (Open_Hourbook_INI(again.c_str()) != 1)
        std::abort();
    if (std::strcmp(read.WorkDir, s.WorkDir) != 0 || read.PanelPos_top != s.PanelPos_top ||
        read.PanelPos_left != s.PanelPos_left ||
        std::strcmp(read.DataFilenameFullPath, s.DataFilenameFullPath) != 0 ||
        std::strcmp(read.DataFilenameOnly, s.DataFilenameOnly) != 0)
        std::abort();
    return 0;
}

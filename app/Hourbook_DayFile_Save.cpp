// SPDX-License-Identifier: MIT
// Saving the binary day file: its bytes come from Encode_Hourbook_Data and reach the disk
// through a save file, so a failed write never replaces the previous file.
#include <cstdio>
#include <vector>

#include "Hourbook_DayFile.h"
#include "platform/savefile.h"

int Save_Hourbook_Data(const char *path, DAY_RECORD *record) {
    // A record that could not describe a day file is not written at all.
    std::vector<unsigned char> bytes;
    if (!Encode_Hourbook_Data(record, &bytes))
        return 0;

    SaveFile *file = SaveFileOpen(path);
    if (file == nullptr)
        return 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), SaveFileStream(file)) != bytes.size()) {
        SaveFileDiscard(file);
        return 0;
    }
    return SaveFileCommit(file);
}

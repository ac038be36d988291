// SPDX-License-Identifier: MIT
// The day file's bytes, read and written field by field, little-endian, whatever the host's
// layout. Open_Hourbook_Data lives here too: it only fetches a file's bytes for the parser.
#include "Hourbook_DayFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kSignatureBytes = sizeof HOURBOOK_SIGNATURE; // 18 characters and the zero
static_assert(kSignatureBytes + 4 + 2 + 1 + 1 + 4 == HOURBOOK_HEADER_BYTES,
              "signature, version, year, month, day and count make the header");
static_assert(sizeof(TASK_ITEM) == HOURBOOK_ITEM_BYTES, "an item is stored as it is held");

void put_le(unsigned char *out, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

uint32_t get_le(const unsigned char *in, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

void encode_item(const TASK_ITEM &item, unsigned char *out) {
    put_le(out + 0, static_cast<uint32_t>(item.start), 4);
    put_le(out + 4, static_cast<uint32_t>(item.end), 4);
    std::memcpy(out + 8, item.category, sizeof item.category);
    std::memcpy(out + 28, item.tag, sizeof item.tag);
    std::memcpy(out + 58, item.summary, sizeof item.summary);
    std::memcpy(out + 314, item.details, sizeof item.details);
}

// A text field read from a file may lack its terminator; it then ends at its last byte.
void copy_field(char *field, size_t size, const unsigned char *in) {
    std::memcpy(field, in, size);
    if (std::memchr(field, '\0', size) == nullptr)
        field[size - 1] = '\0';
}

void decode_item(const unsigned char *in, TASK_ITEM *item) {
    item->start = static_cast<int32_t>(get_le(in + 0, 4));
    item->end = static_cast<int32_t>(get_le(in + 4, 4));
    copy_field(item->category, sizeof item->category, in + 8);
    copy_field(item->tag, sizeof item->tag, in + 28);
    copy_field(item->summary, sizeof item->summary, in + 58);
    copy_field(item->details, sizeof item->details, in + 314);
}

} // namespace

size_t Hourbook_Data_Max_Bytes(int capacity) {
    return HOURBOOK_HEADER_BYTES +
           static_cast<size_t>(capacity > 0 ? capacity : 0) * HOURBOOK_ITEM_BYTES;
}

int Parse_Hourbook_Data(const unsigned char *bytes, size_t size, DAY_RECORD *record) {
    // The signature's own terminator in the file is not examined.
    if (size < kSignatureBytes || std::memcmp(bytes, HOURBOOK_SIGNATURE, kSignatureBytes - 1) != 0)
        return -1;
    const unsigned char *header = bytes + kSignatureBytes;
    const size_t rest = size - kSignatureBytes;
    if (rest < 4)
        return -3;
    if (static_cast<int32_t>(get_le(header, 4)) != HOURBOOK_VERSION)
        return -2;
    if (size < HOURBOOK_HEADER_BYTES)
        return -3;
    const uint16_t year = static_cast<uint16_t>(get_le(header + 4, 2));
    const int8_t month = static_cast<int8_t>(header[6]);
    const int8_t day = static_cast<int8_t>(header[7]);
    const int32_t count = static_cast<int32_t>(get_le(header + 8, 4));
    if (count < 0 || count > record->capacity || (count > 0 && record->items == nullptr))
        return -3;
    const unsigned char *items = bytes + HOURBOOK_HEADER_BYTES;
    if (static_cast<size_t>(count) > (size - HOURBOOK_HEADER_BYTES) / HOURBOOK_ITEM_BYTES)
        return -3;

    record->year = year;
    record->month = month;
    record->day = day;
    record->count = count;
    for (int32_t i = 0; i < count; ++i)
        decode_item(items + static_cast<size_t>(i) * HOURBOOK_ITEM_BYTES, &record->items[i]);
    return 1;
}

bool Encode_Hourbook_Data(const DAY_RECORD *record, std::vector<unsigned char> *out) {
    out->clear();
    if (record->signature_length < 0 ||
        record->signature_length >= static_cast<int32_t>(sizeof record->signature) ||
        record->count < 0 || record->count > record->capacity ||
        (record->count > 0 && record->items == nullptr))
        return false;

    const size_t signature = static_cast<size_t>(record->signature_length) + 1;
    out->resize(signature + (HOURBOOK_HEADER_BYTES - kSignatureBytes) +
                static_cast<size_t>(record->count) * HOURBOOK_ITEM_BYTES);
    unsigned char *p = out->data();
    std::memcpy(p, record->signature, signature);
    p += signature;
    put_le(p, static_cast<uint32_t>(record->version), 4);
    put_le(p + 4, record->year, 2);
    put_le(p + 6, static_cast<uint8_t>(record->month), 1);
    put_le(p + 7, static_cast<uint8_t>(record->day), 1);
    put_le(p + 8, static_cast<uint32_t>(record->count), 4);
    p += HOURBOOK_HEADER_BYTES - kSignatureBytes;
    for (int32_t i = 0; i < record->count; ++i, p += HOURBOOK_ITEM_BYTES)
        encode_item(record->items[i], p);
    return true;
}

namespace {

// Opens a day file for reading only when it is a regular file: a named pipe without a writer
// would block the reader forever, and a device or a folder holds no day. O_NONBLOCK keeps the
// open itself from waiting on a pipe; the type is taken from the opened file, so a name
// swapped in between cannot slip past. Gives the descriptor, or -1 with *result set.
int Open_Regular_File(const char *path, int *result) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A folder cannot even be opened on some systems; it is told as what it is.
        struct stat info {};
        *result = stat(path, &info) == 0 && !S_ISREG(info.st_mode) ? -4 : 0;
        return -1;
    }
    struct stat info {};
    const bool known = fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        *result = known ? -4 : 0;
        close(fd);
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *result = 0;
        close(fd);
        return -1;
    }
    return fd;
}

// Reads until room is full or the file ends; false on a read error.
bool Read_Up_To(int fd, unsigned char *bytes, size_t room, size_t *size) {
    while (*size < room) {
        const ssize_t n = read(fd, bytes + *size, room - *size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        *size += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

int Open_Hourbook_Data(const char *path, DAY_RECORD *record) {
    int result = 0;
    const int fd = Open_Regular_File(path, &result);
    if (fd < 0)
        return result;
    // What follows the last item a record can hold is never looked at, so the read stops
    // there. Storage starts at a full day of the program's capacity and grows only for a
    // larger record whose file really is larger; it is not cleared, since only read bytes are
    // parsed.
    const size_t bound = Hourbook_Data_Max_Bytes(record->capacity);
    size_t room = std::min(bound, Hourbook_Data_Max_Bytes(HOURBOOK_CAPACITY));
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[room]);
    size_t size = 0;
    bool read_ok = true;
    for (;;) {
        read_ok = Read_Up_To(fd, bytes.get(), room, &size);
        if (!read_ok || size < room || room == bound)
            break;
        const size_t larger = std::min(bound, room * 2);
        std::unique_ptr<unsigned char[]> grown(new unsigned char[larger]);
        std::memcpy(grown.get(), bytes.get(), size);
        bytes = std::move(grown);
        room = larger;
    }
    // Bytes cut short by a failing read would pass for a damaged file; the file was not read.
    close(fd);
    if (!read_ok)
        return 0;
    return Parse_Hourbook_Data(bytes.get(), size, record);
}

const char *Open_Failure_Text(int result) {
    switch (result) {
    case 0:
        return "파일을 열 수 없습니다.";
    case -1:
        return "Hourbook 데이터 파일이 아닙니다.";
    case -2:
        return "지원하지 않는 버전의 데이터 파일입니다.";
    case -4:
        return "일반 파일이 아닙니다(폴더, 이름 있는 파이프, 장치 등).";
    default:
        return "데이터 파일이 손상되어 읽을 수 없습니다.";
    }
}

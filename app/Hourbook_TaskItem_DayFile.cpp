// The binary day file: a 31-byte header (signature, version, date, count) and 828 bytes per
// task item, little-endian, written and read field by field whatever the host's layout.
#include <cstdio>
#include <cstring>
#include <vector>

#include "Hourbook_TaskItem.h"
#include "platform/savefile.h"

namespace {

constexpr size_t kSignatureBytes = sizeof HOURBOOK_SIGNATURE; // 18 characters and the zero
constexpr size_t kHeaderRest = 4 + 2 + 1 + 1 + 4;             // version, year, month, day, count
constexpr size_t kItemBytes = 828;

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

bool write_all(FILE *fp, const void *bytes, size_t size) {
    return std::fwrite(bytes, 1, size, fp) == size;
}

bool write_le(FILE *fp, uint32_t value, size_t width) {
    unsigned char bytes[4];
    put_le(bytes, value, width);
    return write_all(fp, bytes, width);
}

bool read_all(FILE *fp, void *bytes, size_t size) {
    return std::fread(bytes, 1, size, fp) == size;
}

} // namespace

int Save_Hourbook_Data(const char *path, DAY_RECORD *record) {
    // A record that could not describe a day file is not written at all.
    if (record->signature_length < 0 ||
        record->signature_length >= static_cast<int32_t>(sizeof record->signature) ||
        record->count < 0 || record->count > record->capacity ||
        (record->count > 0 && record->items == nullptr))
        return 0;

    SaveFile *file = SaveFileOpen(path);
    if (file == nullptr)
        return 0;
    FILE *fp = SaveFileStream(file);
    bool ok = write_all(fp, record->signature, static_cast<size_t>(record->signature_length) + 1);
    ok = ok && write_le(fp, static_cast<uint32_t>(record->version), 4);
    ok = ok && write_le(fp, record->year, 2);
    ok = ok && write_le(fp, static_cast<uint8_t>(record->month), 1);
    ok = ok && write_le(fp, static_cast<uint8_t>(record->day), 1);
    ok = ok && write_le(fp, static_cast<uint32_t>(record->count), 4);
    unsigned char item[kItemBytes];
    for (int32_t i = 0; ok && i < record->count; ++i) {
        encode_item(record->items[i], item);
        ok = write_all(fp, item, sizeof item);
    }
    if (!ok) {
        SaveFileDiscard(file);
        return 0;
    }
    return SaveFileCommit(file);
}

int Open_Hourbook_Data(const char *path, DAY_RECORD *record) {
    FILE *fp = std::fopen(path, "rb");
    if (fp == nullptr)
        return 0;

    // Everything is read and checked into scratch storage first; the record changes only
    // once the whole file has been accepted.
    char signature[260] = {0};
    if (!read_all(fp, signature, kSignatureBytes)) {
        std::fclose(fp);
        return -1;
    }
    // The signature's own terminator in the file is not examined.
    signature[kSignatureBytes - 1] = '\0';
    if (std::strncmp(signature, HOURBOOK_SIGNATURE, 256) != 0) {
        std::fclose(fp);
        return -1;
    }

    unsigned char header[kHeaderRest];
    if (!read_all(fp, header, 4)) {
        std::fclose(fp);
        return -3;
    }
    if (static_cast<int32_t>(get_le(header, 4)) != HOURBOOK_VERSION) {
        std::fclose(fp);
        return -2;
    }
    if (!read_all(fp, header + 4, kHeaderRest - 4)) {
        std::fclose(fp);
        return -3;
    }
    const uint16_t year = static_cast<uint16_t>(get_le(header + 4, 2));
    const int8_t month = static_cast<int8_t>(header[6]);
    const int8_t day = static_cast<int8_t>(header[7]);
    const int32_t count = static_cast<int32_t>(get_le(header + 8, 4));
    if (count < 0 || count > record->capacity || (count > 0 && record->items == nullptr)) {
        std::fclose(fp);
        return -3;
    }

    std::vector<unsigned char> items(static_cast<size_t>(count) * kItemBytes);
    const bool complete = items.empty() || read_all(fp, items.data(), items.size());
    std::fclose(fp);
    if (!complete)
        return -3;

    record->year = year;
    record->month = month;
    record->day = day;
    record->count = count;
    for (int32_t i = 0; i < count; ++i)
        decode_item(&items[static_cast<size_t>(i) * kItemBytes], &record->items[i]);
    return 1;
}

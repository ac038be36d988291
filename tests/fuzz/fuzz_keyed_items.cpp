// SPDX-License-Identifier: MIT
// Arbitrary bytes as a settings file and as a text for the keyed look-ups, the marker searches,
// the capture between markers and the string helpers they build on. Every result buffer is a
// heap block of exactly the size the contract names, so a single byte written past it is a
// finding; where a plain model of the behaviour exists, the result is also checked against it.
//
// Input: byte 0 and bit 0 of byte 1 give the first marker's length (0..511, so markers beyond
// the 256-byte limit occur), byte 2 the second marker's, byte 3 a start position and byte 4 the
// capture buffer's size; then the two markers, then the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "QS_Toolbox.h"

namespace {

constexpr size_t kMarkerLimit = 256;

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "mismatch: %s\n", what);
        std::abort();
    }
}

struct Closer {
    void operator()(FILE *fp) const { std::fclose(fp); }
};
using Stream = std::unique_ptr<FILE, Closer>;

// A heap block of exactly n bytes.
struct Block {
    explicit Block(size_t n) : bytes(new char[n]), size(n) { std::memset(bytes.get(), 'Z', n); }
    char *get() { return bytes.get(); }
    std::unique_ptr<char[]> bytes;
    size_t size;
};

// The marker as the searches see it: up to its terminator, at most 256 bytes.
std::string searched(const std::string &marker) {
    std::string m(marker.c_str());
    return m.substr(0, kMarkerLimit);
}

// End of the first occurrence of marker in content at or after from, or npos.
size_t naive_find_end(const std::string &content, const std::string &marker, size_t from) {
    if (marker.empty() || from > content.size())
        return std::string::npos;
    size_t at = content.find(marker, from);
    return at == std::string::npos ? at : at + marker.size();
}

// The line-piece look-up as a model: pieces of at most 255 bytes ending after a newline, each
// seen as a C string.
bool model_lookup(const std::string &content, size_t from, const std::string &key,
                  std::string &value, size_t &after) {
    size_t pos = from;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        size_t end = pos + 255;
        if (nl != std::string::npos && nl + 1 < end)
            end = nl + 1;
        if (end > content.size())
            end = content.size();
        std::string piece(content.substr(pos, end - pos).c_str());
        if (piece.compare(0, key.size(), key) == 0 && piece.size() >= key.size()) {
            value = piece.substr(key.size());
            value = value.substr(0, value.find('\n'));
            after = end;
            return true;
        }
        pos = end;
    }
    return false;
}

void fuzz_file(const std::string &content, const std::string &a, const std::string &b, size_t start,
               int captureSize) {
    std::string storage = content;
    Stream fp(fmemopen(storage.empty() ? nullptr : &storage[0], storage.size(), "r"));
    if (!fp) {
        // Some C libraries refuse an empty memory stream.
        fp.reset(std::tmpfile());
        if (!fp)
            return;
    }
    FILE *f = fp.get();
    const std::string ma = searched(a);
    const std::string key(a.c_str());
    const std::string section(b.c_str());

    // Marker search from the top and from a position inside the file.
    std::fseek(f, static_cast<long>(start), SEEK_SET);
    size_t end = naive_find_end(content, ma, 0);
    int found = Move_File_Pointer_next_string(f, a.c_str(), 0);
    check(found == (end != std::string::npos), "marker search from the top: result");
    check(std::ftell(f) == static_cast<long>(found ? end : start), "marker search: position");
    std::fseek(f, static_cast<long>(start), SEEK_SET);
    end = naive_find_end(content, ma, start);
    found = Move_File_Pointer_next_string(f, a.c_str(), 1);
    check(found == (end != std::string::npos), "marker search from here: result");
    check(std::ftell(f) == static_cast<long>(found ? end : start), "marker search from here: pos");

    // Line look-ups: value buffers are the 256 bytes the contract names.
    Block value(256);
    std::string expected;
    size_t after = 0;
    bool modelFound = model_lookup(content, 0, key, expected, after);
    std::fseek(f, static_cast<long>(start), SEEK_SET);
    GetStringItem(f, key.c_str(), value.get());
    check(modelFound ? expected == value.get() : value.get()[0] == '\0', "GetStringItem: value");
    check(std::ftell(f) == static_cast<long>(start), "GetStringItem: position");
    GetStringItem_mode(f, key.c_str(), value.get(), 0);
    check(std::ftell(f) == static_cast<long>(modelFound ? after : start), "mode: position");
    GetStringItem_mode(f, key.c_str(), value.get(), 1);

    std::fseek(f, static_cast<long>(start), SEEK_SET);
    std::strcpy(value.get(), "default");
    size_t sectionEnd = naive_find_end(content, section, 0);
    modelFound = model_lookup(content, sectionEnd == std::string::npos ? 0 : sectionEnd, key,
                              expected, after);
    QS_GetSectionItem(f, section.c_str(), key.c_str(), value.get());
    check(std::string(value.get()) == (modelFound ? expected : "default"),
          "QS_GetSectionItem: value");
    check(std::ftell(f) == static_cast<long>(start), "QS_GetSectionItem: position");
    QS_GetSectionItem_long(f, section.c_str(), key.c_str(), 7);
    QS_GetSectionItem_double(f, section.c_str(), key.c_str(), 7.5);
    QS_GetStringItem_long(f, key.c_str(), 7);
    QS_GetStringItem_double(f, key.c_str(), 7.5);
    check(std::ftell(f) == static_cast<long>(start), "numeric readers: position");

    // Capture into a buffer of exactly the given size.
    Block dest(static_cast<size_t>(captureSize));
    std::fseek(f, static_cast<long>(start), SEEK_SET);
    const std::string mb = searched(b);
    size_t endA = naive_find_end(content, ma, start);
    size_t endB = endA == std::string::npos ? endA : naive_find_end(content, mb, endA);
    int captured = QS_Capture_String_from_fp(f, a.c_str(), b.c_str(), dest.get(), captureSize);
    check(captured == (endB != std::string::npos), "capture: result");
    if (captured) {
        size_t from = endA - ma.size();
        size_t n = endB - from;
        if (n > static_cast<size_t>(captureSize - 1))
            n = static_cast<size_t>(captureSize - 1);
        check(std::memcmp(dest.get(), content.data() + from, n) == 0 && dest.get()[n] == '\0',
              "capture: bytes");
        check(std::ftell(f) == static_cast<long>(endB), "capture: position");
    } else {
        check(dest.get()[0] == '\0', "capture: empty on a miss");
        long expectedPos = static_cast<long>(endA == std::string::npos ? start : endA);
        check(std::ftell(f) == expectedPos, "capture: position on a miss");
    }
}

void fuzz_text(const std::string &content, const std::string &a) {
    const std::string text(content.c_str());
    const std::string ma = searched(a);
    int index = QS_Move_String_Index_next_string(text.c_str(), a.c_str());
    size_t end = naive_find_end(text, ma, 0);
    check(index == (end == std::string::npos ? -1 : static_cast<int>(end)), "index search");

    // The caller's buffer holds the rest of the line; the whole text is enough.
    Block value(text.size() + 1);
    std::strcpy(value.get(), "");
    QS_GetStringItem_from_String(text.c_str(), a.c_str(), value.get());
    QS_GetStringItem_long_from_String(text.c_str(), a.c_str(), 3);
    QS_GetStringItem_double_from_String(text.c_str(), a.c_str(), 3.5);

    // The string helpers, each with the destination size its contract names.
    const size_t n = text.size();
    Block copy(n + 1);
    std::memcpy(copy.get(), text.c_str(), n + 1);
    PLV_All_Trim(copy.get());
    check(std::strlen(copy.get()) < 256, "PLV_All_Trim: length");
    std::memcpy(copy.get(), text.c_str(), n + 1);
    PLV_Trim(copy.get());
    std::memcpy(copy.get(), text.c_str(), n + 1);
    QS_Del_nl(copy.get(), static_cast<int>(n % 3));
    Block html(6 * n + 1);
    QSPHP_htmlentities(static_cast<int>(n & 1), text.c_str(), html.get());
    Block symbols(4 * n + 1);
    QS_Conv_String_to_ASCII_Symbol(text.c_str(), symbols.get());
    QS_Conv_CRLF_to_LF(text.c_str(), copy.get());
    Block line(17);
    QS_sgets(line.get(), 17, text.c_str());
    Count_item_in_string(text.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 5)
        return 0;
    size_t lenA = data[0] | (static_cast<size_t>(data[1] & 1) << 8);
    size_t lenB = data[2];
    size_t startByte = data[3];
    int captureSize = 1 + data[4];
    data += 5;
    size -= 5;
    if (lenA > size)
        lenA = size;
    std::string a(reinterpret_cast<const char *>(data), lenA);
    data += lenA;
    size -= lenA;
    if (lenB > size)
        lenB = size;
    std::string b(reinterpret_cast<const char *>(data), lenB);
    data += lenB;
    size -= lenB;
    std::string content(reinterpret_cast<const char *>(data), size);
    size_t start = content.empty() ? 0 : startByte % (content.size() + 1);

    fuzz_file(content, a, b, start, captureSize);
    fuzz_text(content, a);
    return 0;
}

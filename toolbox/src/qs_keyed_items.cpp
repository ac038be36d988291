// SPDX-License-Identifier: MIT
// Keyed items in text files and in memory, marker searches and captures between markers.
//
// Files are read in line pieces of at most 255 bytes and every piece is tested as a line of its
// own: settings files written with long lines rely on that, and it bounds every value read
// from a file by the 256-byte value buffers the callers pass. Marker searches read single bytes
// in one forward pass, so they also work on streams that cannot seek back cheaply.
//
// This file is also compiled alone into the keyed-item fuzzer: it uses the C library only.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QS_Toolbox.h"

namespace {

constexpr int kLineBuffer = 256;  // one line piece and its terminator
constexpr int kValueBuffer = 256; // the numeric readers' own text buffer
constexpr int kMarkerLimit = 256; // longest marker searched; a longer one is cut to this

// Matches a marker against bytes fed one at a time, never looking back at the input: after a
// mismatch the partial match falls back to the longest marker prefix that ends at the byte
// just read, which depends on the marker alone.
class MarkerMatcher {
public:
    explicit MarkerMatcher(const char *marker)
        : marker_(reinterpret_cast<const unsigned char *>(marker)) {
        while (length_ < kMarkerLimit && marker_[length_] != 0)
            ++length_;
        if (length_ > 0)
            fallback_[0] = 0;
        for (int i = 1, k = 0; i < length_; ++i) {
            while (k > 0 && marker_[i] != marker_[k])
                k = fallback_[k - 1];
            if (marker_[i] == marker_[k])
                ++k;
            fallback_[i] = k;
        }
    }

    int length() const { return length_; }

    // True once the byte completes the marker.
    bool feed(unsigned char c) {
        while (matched_ > 0 && marker_[matched_] != c)
            matched_ = fallback_[matched_ - 1];
        if (marker_[matched_] == c)
            ++matched_;
        return matched_ == length_;
    }

private:
    const unsigned char *marker_;
    int length_ = 0;
    int matched_ = 0;
    int fallback_[kMarkerLimit];
};

bool starts_with(const char *piece, const char *key, size_t keyLength) {
    return std::strncmp(piece, key, keyLength) == 0;
}

// Reads line pieces from the current position until one starts with key; its rest, cut at the
// first newline, goes into value. The stream is left after the matching piece, or at the end.
bool find_in_pieces(FILE *fp, const char *key, char *value) {
    const size_t keyLength = std::strlen(key);
    char piece[kLineBuffer];
    while (std::fgets(piece, kLineBuffer, fp) != nullptr) {
        if (!starts_with(piece, key, keyLength))
            continue;
        const char *rest = piece + keyLength;
        size_t n = std::strcspn(rest, "\n");
        std::memcpy(value, rest, n);
        value[n] = '\0';
        return true;
    }
    return false;
}

// The in-memory look-up behind QS_GetStringItem_from_String; size bounds the copy for the
// numeric readers' own buffer (-1: the caller's buffer, which holds the rest of the line).
char *item_from_string(const char *text, const char *key, char *value, int size) {
    int index = QS_Move_String_Index_next_string(text, key);
    if (index < 0)
        return value;
    QS_sgets(value, size, text + index);
    QS_Del_nl(value, 2);
    return value;
}

// atoi without its undefined behaviour: a number beyond the 32-bit range is held at the
// nearest end of it instead.
int to_int(const char *text) {
    long n = std::strtol(text, nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

double to_double(const char *text) {
    return std::strtod(text, nullptr);
}

} // namespace

extern "C" {

int Move_File_Pointer_next_string(FILE *fp, const char *marker, int start) {
    const long saved = std::ftell(fp);
    MarkerMatcher matcher(marker);
    if (matcher.length() == 0)
        return 0;
    if (start == 0)
        std::fseek(fp, 0, SEEK_SET);
    int c;
    while ((c = std::fgetc(fp)) != EOF) {
        if (matcher.feed(static_cast<unsigned char>(c)))
            return 1;
    }
    std::fseek(fp, saved, SEEK_SET);
    return 0;
}

int QS_Move_String_Index_next_string(const char *text, const char *marker) {
    MarkerMatcher matcher(marker);
    if (matcher.length() == 0)
        return -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        if (matcher.feed(static_cast<unsigned char>(text[i])))
            return i + 1;
    }
    return -1;
}

char *GetStringItem_mode(FILE *fp, const char *key, char *value, int start) {
    const long saved = std::ftell(fp);
    value[0] = '\0';
    if (start == 0)
        std::fseek(fp, 0, SEEK_SET);
    if (!find_in_pieces(fp, key, value)) {
        std::fseek(fp, saved, SEEK_SET);
    }
    return value;
}

char *GetStringItem(FILE *fp, const char *key, char *value) {
    const long saved = std::ftell(fp);
    GetStringItem_mode(fp, key, value, 0);
    std::fseek(fp, saved, SEEK_SET);
    return value;
}

char *QS_GetSectionItem(FILE *fp, const char *section, const char *key, char *value) {
    const long saved = std::ftell(fp);
    // No section, or one the file lacks: the whole file (see the header).
    if (section[0] == '\0' || Move_File_Pointer_next_string(fp, section, 0) == 0)
        std::fseek(fp, 0, SEEK_SET);
    find_in_pieces(fp, key, value);
    std::fseek(fp, saved, SEEK_SET);
    return value;
}

int QS_GetSectionItem_long(FILE *fp, const char *section, const char *key, int def) {
    char text[kValueBuffer] = "";
    QS_GetSectionItem(fp, section, key, text);
    return text[0] != '\0' ? to_int(text) : def;
}

double QS_GetSectionItem_double(FILE *fp, const char *section, const char *key, double def) {
    char text[kValueBuffer] = "";
    QS_GetSectionItem(fp, section, key, text);
    return text[0] != '\0' ? to_double(text) : def;
}

char *QS_GetStringItem(FILE *fp, const char *key, char *value) {
    return QS_GetSectionItem(fp, "", key, value);
}

int QS_GetStringItem_long(FILE *fp, const char *key, int def) {
    return QS_GetSectionItem_long(fp, "", key, def);
}

double QS_GetStringItem_double(FILE *fp, const char *key, double def) {
    return QS_GetSectionItem_double(fp, "", key, def);
}

int QS_Capture_String_from_fp(FILE *fp, const char *startMarker, const char *endMarker, char *dest,
                              int size) {
    // The capture starts at the start marker's first byte; a marker longer than the search
    // limit is searched (and therefore measured) as its first kMarkerLimit bytes.
    const long startLength = static_cast<long>(std::strlen(startMarker));
    const long searched = startLength < kMarkerLimit ? startLength : kMarkerLimit;
    if (size > 0)
        dest[0] = '\0';
    if (Move_File_Pointer_next_string(fp, startMarker, 1) == 0)
        return 0;
    const long captureStart = std::ftell(fp) - searched;
    if (Move_File_Pointer_next_string(fp, endMarker, 1) == 0)
        return 0;
    const long captureEnd = std::ftell(fp);
    if (size <= 0)
        return 1;
    long length = captureEnd - captureStart;
    if (length > size - 1)
        length = size - 1;
    std::fseek(fp, captureStart, SEEK_SET);
    size_t got = std::fread(dest, 1, static_cast<size_t>(length), fp);
    dest[got] = '\0';
    std::fseek(fp, captureEnd, SEEK_SET);
    return 1;
}

char *QS_GetStringItem_from_String(const char *text, const char *key, char *value) {
    return item_from_string(text, key, value, -1);
}

int QS_GetStringItem_long_from_String(const char *text, const char *key, int def) {
    char value[kValueBuffer] = "";
    item_from_string(text, key, value, kValueBuffer);
    return value[0] != '\0' ? to_int(value) : def;
}

double QS_GetStringItem_double_from_String(const char *text, const char *key, double def) {
    char value[kValueBuffer] = "";
    item_from_string(text, key, value, kValueBuffer);
    return value[0] != '\0' ? to_double(value) : def;
}

} // extern "C"

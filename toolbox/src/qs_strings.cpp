// SPDX-License-Identifier: MIT
// String utilities on zero-terminated CP949 bytes. Every byte these routines look for (space,
// newline, carriage return, & " ' < > and the colon) is below 65, so it never occurs inside a
// double-byte character and Korean text passes through untouched.
//
// This file is also compiled alone into the keyed-item fuzzer: it uses the C library only.
#include <cstring>

#include "QS_Toolbox.h"

namespace {

// The trims that rebuild the string go through this buffer; their results are bounded by it.
constexpr int kTrimBuffer = 256;

bool is_item_byte(unsigned char c) {
    return c >= 33 && c <= 126;
}

// Appends the text at *out and advances it.
void put(char *&out, const char *text) {
    size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    out += n;
}

} // namespace

extern "C" {

char *PLV_All_Trim(char *s) {
    char work[kTrimBuffer];
    int n = 0;
    for (const char *p = s; *p != '\0' && n < kTrimBuffer - 1; ++p) {
        if (*p != ' ')
            work[n++] = *p;
    }
    work[n] = '\0';
    std::memcpy(s, work, static_cast<size_t>(n) + 1);
    return s;
}

char *PLV_LTrim(char *s) {
    const char *p = s;
    while (*p == ' ')
        ++p;
    char work[kTrimBuffer];
    int n = 0;
    while (p[n] != '\0' && n < kTrimBuffer - 1) {
        work[n] = p[n];
        ++n;
    }
    work[n] = '\0';
    std::memcpy(s, work, static_cast<size_t>(n) + 1);
    return s;
}

void PLV_RTrim(char *s) {
    size_t n = std::strlen(s);
    while (n > 0 && s[n - 1] == ' ')
        --n;
    s[n] = '\0';
}

void PLV_Trim(char *s) {
    PLV_LTrim(s);
    PLV_RTrim(s);
}

int Count_item_in_string(const char *s) {
    int items = 0;
    bool inside = false;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(s); *p != 0; ++p) {
        bool item = is_item_byte(*p);
        if (item && !inside)
            ++items;
        inside = item;
    }
    return items;
}

int QS_str_SrchChar(const char *s, int c) {
    return std::memchr(s, static_cast<unsigned char>(c), std::strlen(s)) != nullptr ? 1 : 0;
}

int QS_Search_colon(const char *s) {
    int colons = 0;
    for (; *s != '\0'; ++s) {
        if (*s == ':')
            ++colons;
    }
    return colons;
}

char *QS_Conv_String_to_ASCII_Symbol(const char *src, char *dst) {
    char *out = dst;
    for (; *src != '\0'; ++src) {
        if (*src == '\r')
            put(out, "<CR>");
        else if (*src == '\n')
            put(out, "<LF>");
        else
            *out++ = *src;
    }
    *out = '\0';
    return dst;
}

char *QS_Conv_CRLF_to_LF(const char *src, char *dst) {
    char *out = dst;
    for (; *src != '\0'; ++src) {
        if (*src != '\r')
            *out++ = *src;
    }
    *out = '\0';
    return dst;
}

int QSPHP_htmlentities(int keepTags, const char *src, char *dst) {
    char *out = dst;
    for (const char *p = src; *p != '\0'; ++p) {
        switch (*p) {
        case '&':
            put(out, "&amp;");
            break;
        case '"':
            put(out, "&quot;");
            break;
        case '\'':
            put(out, "&#039;");
            break;
        case '\n':
            put(out, "<BR>");
            break;
        case ' ':
            if (p > src && p[-1] == ' ')
                put(out, "&nbsp;");
            else
                *out++ = ' ';
            break;
        case '>':
            put(out, "&gt;");
            break;
        case '<': {
            // What counts as a tag: see the header.
            const char *close = nullptr;
            if (keepTags && p[1] != ' ' && p[1] != '\n' && p[1] != '\0')
                close = std::strchr(p + 1, '>');
            if (close == nullptr) {
                put(out, "&lt;");
                break;
            }
            size_t n = static_cast<size_t>(close - p) + 1;
            std::memcpy(out, p, n);
            out += n;
            p = close;
            break;
        }
        default:
            *out++ = *p;
            break;
        }
    }
    *out = '\0';
    return 1;
}

char *QS_sgets(char *dst, int size, const char *src) {
    // A size of 0 (or any negative size but the "no limit" -1) leaves no room even for the
    // terminator, so nothing is written.
    if (size == 0 || size < -1)
        return dst;
    size_t limit = size == -1 ? std::strlen(src) : static_cast<size_t>(size) - 1;
    size_t n = 0;
    while (n < limit && src[n] != '\0') {
        dst[n] = src[n];
        if (src[n++] == '\n')
            break;
    }
    dst[n] = '\0';
    return dst;
}

int QS_Del_nl(char *s, int mode) {
    switch (mode) {
    case 2: {
        size_t n = std::strlen(s);
        if (n == 0 || s[n - 1] != '\n')
            return 0;
        s[n - 1] = '\0';
        return 1;
    }
    case 1: {
        char *last = std::strrchr(s, '\n');
        if (last == nullptr)
            return 0;
        std::memmove(last, last + 1, std::strlen(last + 1) + 1);
        return 1;
    }
    case 0: {
        int removed = 0;
        char *out = s;
        for (const char *p = s; *p != '\0'; ++p) {
            if (*p == '\n')
                ++removed;
            else
                *out++ = *p;
        }
        *out = '\0';
        return removed;
    }
    default:
        return 0;
    }
}

void QS_Swap_int(int *a, int *b) {
    int saved = *a;
    *a = *b;
    *b = saved;
}

void QS_Swap_String(char *a, char *b, int count) {
    if (count == -1) {
        size_t la = std::strlen(a);
        size_t lb = std::strlen(b);
        count = static_cast<int>(la > lb ? la : lb);
    }
    // Any other negative count would cut the buffers before their start.
    if (count < 0)
        return;
    for (int i = 0; i < count; ++i) {
        char saved = a[i];
        a[i] = b[i];
        b[i] = saved;
    }
    a[count] = '\0';
    b[count] = '\0';
}

char *QS_InsertChar_before_String(char *s, int c) {
    std::memmove(s + 1, s, std::strlen(s) + 1);
    s[0] = static_cast<char>(c);
    return s;
}

} // extern "C"

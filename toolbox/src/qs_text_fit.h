// SPDX-License-Identifier: MIT
// Formatting into the library's own fixed buffers. A text longer than the buffer is cut to fit;
// the cut never leaves half of a two-byte CP949 character behind, which the user interface
// would show as a replacement mark.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace qs_fit {

// Removes a lead byte that lost its trail byte when text was cut. Only the end can be split;
// character boundaries are found by walking from the start, since a CP949 trail byte may look
// like an ASCII letter. A lead byte is one from 0x81 to 0xFE, the platform's rule.
inline void drop_split_char(char *text) {
    std::size_t i = 0;
    while (text[i] != '\0') {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x81 && c <= 0xFE) {
            if (text[i + 1] == '\0') {
                text[i] = '\0';
                return;
            }
            i += 2;
        } else {
            i += 1;
        }
    }
}

// snprintf into a buffer of the library; returns true when the whole text fitted.
__attribute__((format(printf, 3, 4))) inline bool format(char *buffer, std::size_t size,
                                                         const char *fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const int needed = std::vsnprintf(buffer, size, fmt, args);
    va_end(args);
    if (needed < 0) {
        buffer[0] = '\0';
        return false;
    }
    if (static_cast<std::size_t>(needed) < size)
        return true;
    drop_split_char(buffer);
    return false;
}

} // namespace qs_fit

// SPDX-License-Identifier: MIT
// Day files put together byte by byte in tests: little-endian integers and zero-padded text
// fields, in the order the file lays them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace daybytes {

inline std::string le(uint32_t value, int width) {
    std::string out;
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

inline std::string field(const std::string &text, std::size_t size) {
    std::string out = text;
    out.resize(size, '\0');
    return out;
}

// The 31-byte header: signature with its zero, version, year, month, day, count.
inline std::string header(int version, int year, int month, int day, int count) {
    return std::string("Hourbook Data File", 19) + le(version, 4) + le(year, 2) + le(month, 1) +
           le(day, 1) + le(count, 4);
}

// One 828-byte item.
inline std::string item(int32_t start, int32_t end, const std::string &category,
                        const std::string &tag, const std::string &summary,
                        const std::string &details = "") {
    return le(start, 4) + le(end, 4) + field(category, 20) + field(tag, 30) + field(summary, 256) +
           field(details, 514);
}

} // namespace daybytes

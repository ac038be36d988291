// SPDX-License-Identifier: MIT
#include "Hourbook_TextCode.h"

#include <iconv.h>

bool Text_Convert(const char *to, const char *from, const std::string &in, std::string *out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Four bytes out for each in is more than any of these code sets needs.
    std::string result(in.size() * 4 + 4, '\0');
    char *src = const_cast<char *>(in.data());
    char *dst = &result[0];
    size_t left = in.size(), room = result.size();
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0;
    iconv_close(cd);
    if (!ok)
        return false;
    result.resize(result.size() - room);
    *out = result;
    return true;
}

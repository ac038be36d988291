// SPDX-License-Identifier: MIT
// Text at the toolkit boundary: CP949 bytes on our side, UTF-16 on Qt's. Paths never pass
// through here; they stay in the file system's own encoding.
//
// Where text is cut, CP949's lead-byte rule decides what a character is: a byte from 0x81 to
// 0xFE starts a two-byte character and takes the byte after it, whatever that is; every other
// byte stands alone, and a lead byte without a byte after it is half a character, left out.
// The platform, the toolbox (qs_text_fit.h) and the program (Fit_Text_to_Field) cut by this one
// rule; the two others cannot include this header and keep their own copy of isLeadByte.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace textcodec {

// The lead-byte rule above.
inline bool isLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// True when iconv converts CP949 both ways on this system; else false with a one-line reason.
// Without it no Korean text can be shown or read, so the run time refuses to start.
bool available(std::string *reason);

// Invalid or truncated byte sequences become U+FFFD.
QString fromCp949(const char *bytes);
QString fromCp949(const char *bytes, std::size_t length);
// Characters CP949 cannot hold become '?'.
std::string toCp949(const QString &text);
// Writes text as CP949 into buffer (size bytes with the terminator), cut before a character
// that would not fit whole. Returns the number of bytes written without the terminator.
int toCp949(const QString &text, char *buffer, int size);

} // namespace textcodec

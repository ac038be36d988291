// Text at the toolkit boundary: CP949 bytes on our side, UTF-16 on Qt's. Paths never pass
// through here; they stay in the file system's own encoding.
//
// Where text is cut, CP949's lead-byte rule decides what a character is: a byte from 0x81 to
// 0xFE starts a two-byte character and takes the byte after it, whatever that is; every other
// byte stands alone. The platform, the toolbox and the program cut by this one rule.
#pragma once

#include <QString>
#include <cstddef>
#include <string>

namespace textcodec {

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

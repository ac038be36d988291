// SPDX-License-Identifier: MIT
#include "textcodec.h"

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace textcodec {

namespace {

// One conversion descriptor per direction and thread, opened on first use. iconv keeps shift
// state in the descriptor, so it is reset before every conversion.
class Converter {
public:
    Converter(const char *to, const char *from)
        : cd_(iconv_open(to, from)), openError_(ok() ? 0 : errno) {}
    ~Converter() {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    int openError() const { return openError_; }

    // Converts in[0..length) and appends to out. On a sequence that cannot be converted it
    // stops there and returns errno's reason; *consumed says how far it got.
    int convert(const char *in, std::size_t length, QByteArray &out, std::size_t *consumed) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *src = const_cast<char *>(in);
        std::size_t left = length;
        int reason = 0;
        while (left > 0) {
            char chunk[512];
            char *dst = chunk;
            std::size_t room = sizeof chunk;
            std::size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(chunk, static_cast<int>(dst - chunk));
            if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
                reason = errno;
                break;
            }
        }
        *consumed = length - left;
        return reason;
    }

private:
    iconv_t cd_;
    int openError_;
};

Converter &decoder() {
    thread_local Converter c("UTF-8", "CP949");
    return c;
}

Converter &encoder() {
    thread_local Converter c("CP949", "UTF-8");
    return c;
}

// Length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
std::size_t utf8Length(unsigned char b) {
    if (b >= 0xF0)
        return 4;
    if (b >= 0xE0)
        return 3;
    if (b >= 0xC0)
        return 2;
    return 1;
}

} // namespace

bool available(std::string *reason) {
    for (Converter *c : {&decoder(), &encoder()}) {
        if (!c->ok()) {
            *reason = std::string("the C library cannot convert CP949 text (iconv: ") +
                      std::strerror(c->openError()) + ")";
            return false;
        }
    }
    return true;
}

QString fromCp949(const char *bytes) {
    if (!bytes)
        return QString();
    return fromCp949(bytes, std::strlen(bytes));
}

QString fromCp949(const char *bytes, std::size_t length) {
    if (!bytes || length == 0)
        return QString();
    Converter &c = decoder();
    if (!c.ok())
        return QString::fromLatin1(bytes, static_cast<int>(length));
    constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8
    QByteArray utf8;
    utf8.reserve(static_cast<int>(length * 3 / 2));
    std::size_t pos = 0;
    while (pos < length) {
        std::size_t used = 0;
        int reason = c.convert(bytes + pos, length - pos, utf8, &used);
        pos += used;
        if (reason == 0)
            break;
        utf8.append(kReplacement);
        if (reason == EINVAL) // a lead byte cut off at the end
            break;
        // A bad pair swallows both bytes unless the second one is plain ASCII, which then
        // stands on its own, as browsers decode the same text.
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        std::size_t skip = 1;
        if (isLeadByte(lead) && pos + 1 < length &&
            static_cast<unsigned char>(bytes[pos + 1]) >= 0x80)
            skip = 2;
        pos += skip;
    }
    return QString::fromUtf8(utf8);
}

std::string toCp949(const QString &text) {
    if (text.isEmpty())
        return std::string();
    const QByteArray utf8 = text.toUtf8();
    Converter &c = encoder();
    if (!c.ok())
        return std::string(text.toLatin1().constData());
    QByteArray out;
    out.reserve(utf8.size());
    const auto length = static_cast<std::size_t>(utf8.size());
    std::size_t pos = 0;
    while (pos < length) {
        std::size_t used = 0;
        int reason = c.convert(utf8.constData() + pos, length - pos, out, &used);
        pos += used;
        if (reason == 0)
            break;
        out.append('?');
        if (reason == EINVAL)
            break;
        pos += utf8Length(static_cast<unsigned char>(utf8[static_cast<int>(pos)]));
    }
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

int toCp949(const QString &text, char *buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const std::string bytes = toCp949(text);
    const auto room = static_cast<std::size_t>(size - 1);
    std::size_t n = 0;
    // Walks whole characters by the lead-byte rule, so a cut never leaves half of one behind.
    while (n < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[n]);
        const std::size_t step = isLeadByte(lead) ? 2 : 1;
        if (n + step > room || n + step > bytes.size())
            break;
        n += step;
    }
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

} // namespace textcodec

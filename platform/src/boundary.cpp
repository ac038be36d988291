// SPDX-License-Identifier: MIT
#include "boundary.h"

#include "platform/platform.h"
#include "textcodec.h"

// A text cut to fit still returns 0, so the result does not tell the caller about the loss.
int copyOut(const QString &text, char *buffer, int size) {
    if (buffer == nullptr || size < 1)
        return UIE_OUT_OF_RANGE;
    textcodec::toCp949(text, buffer, size);
    return 0;
}

QString textIn(const char *text) {
    return text ? textcodec::fromCp949(text) : QString();
}

// SPDX-License-Identifier: MIT
// Text crossing the platform's interface: CP949 bytes from the program in, CP949 bytes into the
// program's buffers out, converted by the text codec (textcodec.h).
#pragma once

#include <QString>

// Text out, with the conventions of every text-returning operation: a null buffer or a size
// below 1 is UIE_OUT_OF_RANGE; otherwise the text is cut at a whole character and 0 returned.
int copyOut(const QString &text, char *buffer, int size);
// Text in; a null pointer is the empty text.
QString textIn(const char *text);

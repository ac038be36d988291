// SPDX-License-Identifier: MIT
// Guards against an input method committing the same text twice. Qt's ibus support commits
// the text being composed when asked to (a focus change, a click elsewhere, a command) and
// then resets the input method, which ibus-hangul answers by committing that text once more,
// a moment later, to whatever has the focus by then: a second cell, another control.
#pragma once

class QEvent;

namespace imeecho {

// Installs the application-wide guard once; later calls do nothing.
void install();

// While one exists, input-method events are being handed on by the platform itself (the table
// passing them to its editor) and are not looked at a second time.
class Relaying {
public:
    Relaying();
    ~Relaying();
    Relaying(const Relaying &) = delete;
    Relaying &operator=(const Relaying &) = delete;
};

} // namespace imeecho

// SPDX-License-Identifier: MIT
// An edit the user has typed but not yet confirmed belongs to the record before any command
// acts on it: Save must write it, Exit and a window close must see it as an unsaved change.
#pragma once

namespace editcommit {

// Finishes the input method's composition, then commits the open cell editor of every item
// view on every panel, as Enter would: the program receives the cell's EVENT_COMMIT (held
// like any other event while events are held) before this returns, and the editor closes.
// Returns how many editors were committed.
int commitPendingEdits();

} // namespace editcommit

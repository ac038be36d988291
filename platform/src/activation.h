// SPDX-License-Identifier: MIT
// The channel through which a later copy of the program asks the running one to come to the
// front: a Unix socket, one line each way. Plain sockets under the event loop's notifier, so
// the program needs no network library for it.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace activation {

// A socket file's path, or a name in the abstract namespace (no file, so no file mode either:
// only the peer check keeps others out there).
struct Address {
    QString name;
    bool abstract = false;
};

class Listener {
public:
    virtual ~Listener() = default;
};

// Listens at address; a stale socket file there is replaced, as the caller holds the lock that
// makes it the running copy. A socket file is its owner's alone, and a peer of another user
// is hung up on unheard; onActivate runs on the user-interface thread for each "activate"
// request. Null when the socket cannot be made. The socket file goes with the listener.
std::unique_ptr<Listener> listen(const Address &address, std::function<void()> onActivate);

// Asks the copy listening at address to come to the front and waits for its answer, trying to
// connect for a while first (it may have just taken the lock), all within about timeoutMs.
void ask(const Address &address, int timeoutMs);

} // namespace activation

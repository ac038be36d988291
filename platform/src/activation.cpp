// SPDX-License-Identifier: MIT
// The activation socket: a listener under QSocketNotifier and a blocking client, on plain Unix
// sockets.
#include "activation.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kRequest[] = "activate\n";
constexpr char kReply[] = "ok\n";
// A request is one short line; a peer that sends more, or nothing for this long, is hung up
// on, so no peer can hold a descriptor of the running copy for ever.
constexpr std::size_t kLongestRequest = 64;
constexpr int kPeerPatienceMs = 3000;
constexpr int kConnectTries = 20;

struct SocketAddress {
    sockaddr_un address{};
    socklen_t size = 0;
};

// The kernel's form of an address: a path ends in its zero; an abstract name starts with one
// and is exactly as long as its bytes. False when it does not fit.
bool socketAddress(const activation::Address &from, SocketAddress *out) {
    const QByteArray name = from.abstract ? from.name.toUtf8() : QFile::encodeName(from.name);
    *out = SocketAddress{};
    out->address.sun_family = AF_UNIX;
    const std::size_t room = sizeof out->address.sun_path - 1;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) > room || name.contains('\0'))
        return false;
    std::memcpy(out->address.sun_path + (from.abstract ? 1 : 0), name.constData(),
                static_cast<std::size_t>(name.size()));
    out->size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                       static_cast<std::size_t>(name.size()));
    return true;
}

bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

// One connected peer: reads its line, answers, hangs up, and deletes itself.
class Peer : public QObject {
public:
    Peer(int fd, const std::function<void()> &onActivate, QObject *parent)
        : QObject(parent), fd_(fd), onActivate_(onActivate),
          notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { readSome(); });
        QTimer::singleShot(kPeerPatienceMs, this, [this] { finish(); });
    }
    ~Peer() override {
        notifier_.setEnabled(false);
        ::close(fd_);
    }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

private:
    void readSome() {
        char buffer[kLongestRequest];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (got <= 0) {
            finish();
            return;
        }
        line_.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = line_.find('\n');
        if (end == std::string::npos && line_.size() < kLongestRequest)
            return;
        if (end != std::string::npos && line_.compare(0, end + 1, kRequest) == 0)
            onActivate_();
        (void)!::send(fd_, kReply, sizeof kReply - 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        finish();
    }

    void finish() {
        notifier_.setEnabled(false);
        deleteLater();
    }

    int fd_;
    std::function<void()> onActivate_;
    QSocketNotifier notifier_;
    std::string line_;
};

class SocketListener : public activation::Listener, public QObject {
public:
    SocketListener(int fd, const activation::Address &address, std::function<void()> onActivate)
        : fd_(fd), address_(address), onActivate_(std::move(onActivate)),
          notifier_(fd, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { accept(); });
    }
    ~SocketListener() override {
        notifier_.setEnabled(false);
        ::close(fd_);
        if (!address_.abstract)
            ::unlink(QFile::encodeName(address_.name).constData());
    }
    SocketListener(const SocketListener &) = delete;
    SocketListener &operator=(const SocketListener &) = delete;

private:
    void accept() {
        for (;;) {
            const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            if (!peerIsThisUser(peer)) {
                ::close(peer);
                continue;
            }
            new Peer(peer, onActivate_, this);
        }
    }

    int fd_;
    activation::Address address_;
    std::function<void()> onActivate_;
    QSocketNotifier notifier_;
};

} // namespace

namespace activation {

std::unique_ptr<Listener> listen(const Address &address, std::function<void()> onActivate) {
    SocketAddress to;
    if (!socketAddress(address, &to))
        return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return nullptr;
    if (!address.abstract)
        ::unlink(to.address.sun_path); // left by a copy that was killed
    // The file's mode is narrowed before the socket listens: until then nobody can connect,
    // so there is no moment in which another user could.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&to.address), to.size) == 0;
    if (!bound || (!address.abstract && ::chmod(to.address.sun_path, S_IRUSR | S_IWUSR) != 0) ||
        ::listen(fd, SOMAXCONN) != 0) {
        if (bound && !address.abstract)
            ::unlink(to.address.sun_path);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketListener>(fd, address, std::move(onActivate));
}

void ask(const Address &address, int timeoutMs) {
    SocketAddress to;
    if (!socketAddress(address, &to))
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&deadline] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
        return static_cast<int>(ms > 0 ? ms : 0);
    };
    int fd = -1;
    for (int attempt = 0; attempt < kConnectTries && fd < 0; ++attempt) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&to.address), to.size) != 0) {
            ::close(fd);
            fd = -1;
            // Not listening yet: nothing to wait on but the time.
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs / kConnectTries));
        }
    }
    if (fd < 0)
        return;
    if (::send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) ==
        static_cast<ssize_t>(sizeof kRequest - 1)) {
        // The answer, or the running copy hanging up, or the time running out.
        pollfd wait{fd, POLLIN, 0};
        char reply[16];
        ssize_t got = 0;
        while (::poll(&wait, 1, left()) > 0 && (got = ::recv(fd, reply, sizeof reply, 0)) > 0) {
            if (std::memchr(reply, '\n', static_cast<std::size_t>(got)) != nullptr)
                break;
        }
    }
    ::close(fd);
}

} // namespace activation

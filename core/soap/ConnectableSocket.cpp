/*
 * Wraps the blocking socket calls so that errors surface as NetworkException and state is kept in
 * _flags. A connect with a time-out runs in non-blocking mode, waits with poll and then puts the
 * old mode back. Reads and writes rely on the socket's own time-out options and set the failed
 * flag before they throw, so later calls return -1 until the flags are cleared. A successful
 * connect clears them, except for the event-on-EOF setting.
 */
#include "soap/ConnectableSocket.h"

#include "soap/NetworkException.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

#ifdef MSG_NOSIGNAL
// With this flag a send to a closed peer fails with EPIPE instead of raising SIGPIPE, whose
// default action ends the process.
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;
#endif

[[noreturn]] void fail(NetworkException::ExceptionCode code, int error)
{
    NetworkException::throwNetworkException(code, static_cast<int64_t>(error));
}

// On a blocking socket with a receive or send time-out, the system reports its expiry as EAGAIN or
// EWOULDBLOCK, not as ETIMEDOUT.
bool isTimeout(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until a non-blocking connect has finished; returns the connect's own error, or
// ETIMEDOUT when the time ran out first.
int waitForConnect(int descriptor, int milliseconds)
{
    // A fixed deadline on the steady clock: when a signal interrupts poll, the next round waits
    // only for the time left, and changes to the wall clock have no effect.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return ETIMEDOUT;
        pollfd entry{descriptor, POLLOUT, 0};
        int const ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (ready == 0)
            return ETIMEDOUT;
        // A socket becomes ready both when the connect succeeds and when it fails, so SO_ERROR has
        // to tell which: 0 means connected.
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == -1)
            return errno;
        return error;
    }
}

} // namespace

ConnectableSocket::ConnectableSocket(int descriptor) : Socket(descriptor) {}

ConnectableSocket::ConnectableSocket(int type, int family, int protocol) : Socket(type, family, protocol)
{
    setReceiveTimeout(kDefaultTimeoutMilliseconds);
    setSendTimeout(kDefaultTimeoutMilliseconds);
}

ConnectableSocket::~ConnectableSocket() = default;

void ConnectableSocket::setTimeouts(int connectMilliseconds, int receiveMilliseconds, int sendMilliseconds)
{
    _connectTimeout = connectMilliseconds;
    _receiveTimeout = receiveMilliseconds;
    _sendTimeout = sendMilliseconds;
    setReceiveTimeout(receiveMilliseconds);
    setSendTimeout(sendMilliseconds);
}

int ConnectableSocket::connectTo(SocketAddress const& address)
{
    return connectTo(address.raw(), address.length());
}

int ConnectableSocket::connectTo(sockaddr const* address, socklen_t length)
{
    // Without a limit the descriptor keeps its mode and connect itself does the waiting.
    if (_connectTimeout <= 0) {
        int result;
        do
            result = ::connect(_descriptor, address, length);
        while (result == -1 && errno == EINTR);
        if (result == -1)
            fail(NetworkException::system_call_failure, errno);
        _flags &= eventOnEofFlag;
        return result;
    }

    // The full mode is saved so that exactly the same flags can be restored, even if the socket
    // was non-blocking already.
    int const mode = ::fcntl(_descriptor, F_GETFL);
    if (mode == -1 || ::fcntl(_descriptor, F_SETFL, mode | O_NONBLOCK) == -1)
        fail(NetworkException::system_call_failure, errno);
    int error = 0;
    // An immediate success leaves error at 0 and skips the wait. EINTR is treated like EINPROGRESS
    // because the interrupted attempt goes on in the background.
    if (::connect(_descriptor, address, length) == -1) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR)
            error = waitForConnect(_descriptor, _connectTimeout);
    }
    // The mode is restored before any error is thrown, so a failed connect does not leave the
    // socket non-blocking. The connect's own error is already saved and takes precedence over a
    // failed restore.
    int const restoreError = ::fcntl(_descriptor, F_SETFL, mode) == -1 ? errno : 0;
    if (error == ETIMEDOUT)
        fail(NetworkException::system_call_timout, error);
    if (error != 0)
        fail(NetworkException::system_call_failure, error);
    if (restoreError != 0)
        fail(NetworkException::system_call_failure, restoreError);
    _flags &= eventOnEofFlag;
    return 0;
}

long ConnectableSocket::read(void* buffer, size_t size)
{
    if (_flags & failed)
        return -1;
    ssize_t received;
    do
        received = ::recv(_descriptor, buffer, size, 0);
    while (received < 0 && errno == EINTR);
    if (received < 0) {
        // errno is copied first, as later calls may overwrite it.
        int const error = errno;
        _flags |= failed;
        fail(isTimeout(error) ? NetworkException::system_call_timout : NetworkException::read_failed, error);
    }
    if (received == 0) {
        // The end-of-file event is thrown once: the first empty read sets eofSeen, and further
        // ones return 0 quietly until something clears that flag.
        if (_flags & eofSeen)
            return 0;
        _flags |= eofSeen;
        if (_flags & eventOnEofFlag)
            NetworkException::throwNetworkException(NetworkException::eof_encountered, "peer closed");
    }
    return static_cast<long>(received);
}

long ConnectableSocket::write(void const* data, size_t length)
{
    if (_flags & failed)
        return -1;
    ssize_t sent;
    do
        sent = ::send(_descriptor, data, length, kSendFlags);
    while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        int const error = errno;
        _flags |= failed;
        fail(isTimeout(error) ? NetworkException::system_call_timout : NetworkException::write_failed, error);
    }
    // A successful send forgets an earlier end of file, so the next empty read counts as a new one
    // and may throw again.
    _flags &= static_cast<uint16_t>(~eofSeen);
    return static_cast<long>(sent);
}

long ConnectableSocket::receiveFrom(SocketAddress& sender, void* buffer, size_t size)
{
    if (!isOpen() || (_flags & failed))
        return -1;
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    ssize_t const received = ::recvfrom(_descriptor, buffer, size, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (received == -1)
        fail(NetworkException::system_call_failure, errno);
    if (received < 0)
        _flags |= failed;
    else
        sender = from;
    return static_cast<long>(received);
}

SocketAddress ConnectableSocket::peerAddress() const
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getpeername(_descriptor, reinterpret_cast<sockaddr*>(&address), &length) == -1)
        fail(NetworkException::system_call_failure, errno);
    return SocketAddress(address);
}

bool ConnectableSocket::isConnected() const
{
    // Having a peer address is the test for being connected, so any failure of peerAddress(), a
    // closed descriptor included, reads as false.
    try {
        peerAddress();
        return true;
    } catch (NetworkException const&) {
        return false;
    }
}

void ConnectableSocket::setEventOnEof(bool on)
{
    if (on)
        _flags |= eventOnEofFlag;
    else
        _flags &= static_cast<uint16_t>(~eventOnEofFlag);
}

std::ostream& operator<<(std::ostream& stream, ConnectableSocket const& socket)
{
    stream << "ConnectableSocket( ";
    // Both checks come first because peerAddress() throws on a socket without a peer, and printing
    // should not.
    if (socket.isOpen()) {
        stream << std::to_string(socket.getDescriptor()) << ", ";
        if (socket.isConnected())
            stream << socket.peerAddress();
        else
            stream << "connection is not defined";
    } else {
        stream << "connection is not currently opened";
    }
    return stream << " )";
}

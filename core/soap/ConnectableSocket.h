#pragma once

#include "soap/Socket.h"

#include <cstddef>
#include <ostream>

// A connection-oriented socket: connect, read and write, each bounded by a time-out, with an
// end-of-file / failed state. A failed read or write makes later reads and writes return -1 at
// once until clear() or a successful connectTo().
class ConnectableSocket : public Socket {
public:
    static constexpr int kDefaultTimeoutMilliseconds = 30000;

    // Wraps a descriptor as it is (its options are left alone).
    explicit ConnectableSocket(int descriptor);
    // A new socket whose receive and send time-outs are the defaults.
    ConnectableSocket(int type, int family, int protocol);
    ~ConnectableSocket() override;

    // Time-outs in milliseconds; 0 or less waits without limit. Receive and send go to the
    // socket options at once, connect applies to the next connectTo.
    void setTimeouts(int connectMilliseconds, int receiveMilliseconds, int sendMilliseconds);
    int connectTimeout() const { return _connectTimeout; }
    int receiveTimeout() const { return _receiveTimeout; }
    int sendTimeout() const { return _sendTimeout; }

    // Throws system_call_failure, or system_call_timout when the time-out passes first.
    int connectTo(SocketAddress const& address);
    int connectTo(sockaddr const* address, socklen_t length);

    // One receive. -1 at once after a failure; 0 when the peer has closed. A failed receive
    // throws read_failed, a receive that timed out system_call_timout; both leave the socket failed.
    long read(void* buffer, size_t size);
    // One send, never raising SIGPIPE. Returns what the platform accepted. Throws write_failed,
    // or system_call_timout; both leave the socket failed.
    long write(void const* data, size_t length);
    long receiveFrom(SocketAddress& sender, void* buffer, size_t size);

    SocketAddress peerAddress() const;
    bool isConnected() const;

    bool isEof() const { return (_flags & eofSeen) != 0; }
    bool eventOnEof() const { return (_flags & eventOnEofFlag) != 0; }
    void setEventOnEof(bool on);
    bool isOk() const { return isOpen() && (_flags & failed) == 0; }
    bool isGood() const { return isOk() && (_flags & eofSeen) == 0; }
    void clear() { _flags &= eventOnEofFlag; }
    bool getFlags(uint16_t mask) const { return (_flags & mask) == mask; }

private:
    int _connectTimeout = kDefaultTimeoutMilliseconds;
    int _receiveTimeout = kDefaultTimeoutMilliseconds;
    int _sendTimeout = kDefaultTimeoutMilliseconds;
};

std::ostream& operator<<(std::ostream& stream, ConnectableSocket const& socket);

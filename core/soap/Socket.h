#pragma once

#include "soap/SocketAddress.h"

#include <sys/socket.h>

#include <cstdint>
#include <ostream>

// A platform socket descriptor with its options. Every failed system call but close throws
// NetworkException system_call_failure with errno.
class Socket {
public:
    enum SocketShutdownMode { receives = 0, sends = 1, both = 2 };

    explicit Socket(int descriptor);
    Socket(int type, int family, int protocol);
    virtual ~Socket();
    Socket(Socket const&) = delete;
    Socket& operator=(Socket const&) = delete;

    int getDescriptor() const { return _descriptor; }
    void setDescriptor(int descriptor) { _descriptor = descriptor; }
    operator int() const { return _descriptor; }
    bool isOpen() const { return _descriptor != -1; }
    bool operator==(Socket const& other) const { return _descriptor == other._descriptor; }
    bool operator<(Socket const& other) const { return _descriptor < other._descriptor; }

    bool isAutoClosing() const { return _autoClose; }
    void setToAutoClose(bool flag) { _autoClose = flag; }

    // Never throws.
    int close();
    // Replaces the descriptor by a new socket; the state flags stay.
    int reset(int type, int family, int protocol);

    int bind(SocketAddress const& address);
    int bind(sockaddr const* address, socklen_t length);
    void shutdown(SocketShutdownMode mode);
    void shutdownSocketReceives() { shutdown(receives); }
    void shutdownSocketSends() { shutdown(sends); }
    void shutdown() { shutdown(both); }
    void name(sockaddr* address, socklen_t& length) const;
    SocketAddress getSocketAddress() const;

    // Options at the socket level.
    void setOption(int option, void const* buffer, socklen_t length);
    void getOption(int option, void* buffer, socklen_t& length) const;
    void setOption(int option, int value);
    int getOption(int option) const;
    void setBoolOption(int option, bool value) { setOption(option, value ? 1 : 0); }
    bool getBoolOption(int option) const { return getOption(option) != 0; }
    int getSocketType() const { return getOption(SO_TYPE); }
    int getAndClearErrorStatus() const { return getOption(SO_ERROR); }
    bool getRouting() const { return getOption(SO_DONTROUTE) == 0; }
    void setRouting(bool on) { setBoolOption(SO_DONTROUTE, !on); }
    bool canLocalAddressesBeReused() const { return getBoolOption(SO_REUSEADDR); }
    void setReuseLocalAddresses(bool on) { setBoolOption(SO_REUSEADDR, on); }
    int getReceivingBufferSize() const { return getOption(SO_RCVBUF); }
    void setReceivingBufferSize(int size) { setOption(SO_RCVBUF, size); }
    int getSendingBufferSize() const { return getOption(SO_SNDBUF); }
    void setSendingBufferSize(int size) { setOption(SO_SNDBUF, size); }
    // Returns the on flag and writes the seconds.
    bool getLingerInformation(int& seconds) const;
    // Keeps only the low 16 bits of the seconds.
    void setLingerInformation(bool on, int seconds);
    // SO_RCVTIMEO and SO_SNDTIMEO; 0 or less waits without limit.
    void setReceiveTimeout(int milliseconds);
    void setSendTimeout(int milliseconds);

protected:
    enum StateFlag : uint16_t { eofSeen = 1, failed = 2, eventOnEofFlag = 4 };

    static constexpr int kInvalid = -1;

    // Turns off SIGPIPE on the descriptor where the platform offers it per socket.
    void preventSignalOnWrite();

    int _descriptor = kInvalid;
    bool _autoClose = true;
    uint16_t _flags = 0;
};

std::ostream& operator<<(std::ostream& stream, Socket const& socket);

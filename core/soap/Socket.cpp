/*
 * Wraps the system calls on one socket descriptor, with kInvalid standing for a closed one. Failed
 * calls throw a NetworkException carrying errno, except that close returns its result and
 * preventSignalOnWrite ignores it. The typed option methods all pass through the two raw ones,
 * which work at SOL_SOCKET level only.
 */
#include "soap/Socket.h"

#include "soap/NetworkException.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

[[noreturn]] void failSystemCall()
{
    // Must be called straight after the failed call, before anything else can change errno.
    NetworkException::throwNetworkException(NetworkException::system_call_failure, static_cast<int64_t>(errno));
}

timeval timevalFromMilliseconds(int milliseconds)
{
    timeval value{};
    // 1500 ms gives 1 s and 500000 µs. Zero or less leaves the value at zero, which the socket
    // time-out options take as no limit.
    if (milliseconds > 0) {
        value.tv_sec = milliseconds / 1000;
        value.tv_usec = (milliseconds % 1000) * 1000;
    }
    return value;
}

} // namespace

// Takes over an open descriptor as it is, without the option that preventSignalOnWrite sets.
Socket::Socket(int descriptor) : _descriptor(descriptor) {}

Socket::Socket(int type, int family, int protocol)
{
    // The system call wants the family first, while this class takes the type first.
    _descriptor = ::socket(family, type, protocol);
    if (_descriptor == kInvalid)
        failSystemCall();
    preventSignalOnWrite();
}

Socket::~Socket()
{
    if (_autoClose && _descriptor != kInvalid)
        ::close(_descriptor);
    _descriptor = kInvalid;
}

int Socket::close()
{
    int const result = _descriptor == kInvalid ? 0 : ::close(_descriptor);
    // Forgotten even if closing failed, so a second close returns 0 and cannot hit a number the
    // system has since given to another file.
    _descriptor = kInvalid;
    return result;
}

int Socket::reset(int type, int family, int protocol)
{
    // The old socket goes first, so if the new one cannot be made the object is left closed.
    // Options set earlier do not carry over.
    close();
    _descriptor = ::socket(family, type, protocol);
    if (_descriptor == kInvalid)
        failSystemCall();
    preventSignalOnWrite();
    return _descriptor;
}

void Socket::preventSignalOnWrite()
{
#ifdef SO_NOSIGPIPE
    // Where this option exists, it makes a write to a closed connection return an error instead of
    // raising SIGPIPE, which by default ends the process.
    int const on = 1;
    ::setsockopt(_descriptor, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof(on));
#endif
}

int Socket::bind(SocketAddress const& address)
{
    return bind(address.raw(), address.length());
}

int Socket::bind(sockaddr const* address, socklen_t length)
{
    int const result = ::bind(_descriptor, address, length);
    if (result == -1)
        failSystemCall();
    return result;
}

void Socket::shutdown(SocketShutdownMode mode)
{
    // Indexed by mode, so the enumerators from receives to both must keep the values 0 to 2 in
    // this order; any other value shuts down both directions.
    static constexpr int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
    int const how = mode >= receives && mode <= both ? kHow[mode] : SHUT_RDWR;
    if (::shutdown(_descriptor, how) == -1)
        failSystemCall();
}

void Socket::name(sockaddr* address, socklen_t& length) const
{
    if (::getsockname(_descriptor, address, &length) == -1)
        failSystemCall();
}

SocketAddress Socket::getSocketAddress() const
{
    // Has room for an IPv4 address only.
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    name(reinterpret_cast<sockaddr*>(&address), length);
    return SocketAddress(address);
}

void Socket::setOption(int option, void const* buffer, socklen_t length)
{
    if (::setsockopt(_descriptor, SOL_SOCKET, option, buffer, length) == -1)
        failSystemCall();
}

void Socket::getOption(int option, void* buffer, socklen_t& length) const
{
    if (::getsockopt(_descriptor, SOL_SOCKET, option, buffer, &length) == -1)
        failSystemCall();
}

void Socket::setOption(int option, int value)
{
    setOption(option, &value, sizeof(value));
}

int Socket::getOption(int option) const
{
    int value = 0;
    socklen_t length = sizeof(value);
    getOption(option, &value, length);
    return value;
}

bool Socket::getLingerInformation(int& seconds) const
{
    linger value{};
    socklen_t length = sizeof(value);
    getOption(SO_LINGER, &value, length);
    // Filled in even when lingering is off and the result is false.
    seconds = value.l_linger;
    return value.l_onoff != 0;
}

void Socket::setLingerInformation(bool on, int seconds)
{
    linger value{};
    value.l_onoff = on ? 1 : 0;
    // Keeps the low 16 bits: 70000 becomes 4464 and -1 becomes 65535.
    value.l_linger = static_cast<int>(static_cast<uint32_t>(seconds) & 0xFFFFu);
    setOption(SO_LINGER, &value, sizeof(value));
}

void Socket::setReceiveTimeout(int milliseconds)
{
    timeval const value = timevalFromMilliseconds(milliseconds);
    setOption(SO_RCVTIMEO, &value, sizeof(value));
}

void Socket::setSendTimeout(int milliseconds)
{
    timeval const value = timevalFromMilliseconds(milliseconds);
    setOption(SO_SNDTIMEO, &value, sizeof(value));
}

std::ostream& operator<<(std::ostream& stream, Socket const& socket)
{
    stream << "Socket( ";
    if (socket.isOpen())
        stream << std::to_string(socket.getDescriptor());
    else
        stream << "Socket is not open";
    return stream << " )";
}

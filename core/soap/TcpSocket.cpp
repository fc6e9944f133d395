/*
 * Opens stream sockets through the base constructor and binds them where a local address is given
 * or asked for.
 */
#include "soap/TcpSocket.h"

TcpSocket::TcpSocket(TcpBinding binding) : ConnectableSocket(SOCK_STREAM, AF_INET, 0)
{
    if (binding == anyPort)
        bind(SocketAddress(IpAddress(), 0));
}

TcpSocket::TcpSocket(int descriptor) : ConnectableSocket(descriptor) {}

TcpSocket::TcpSocket(SocketAddress const& local) : ConnectableSocket(SOCK_STREAM, local.getAddressFamily(), 0)
{
    bind(local);
}

TcpSocket::~TcpSocket() = default;

int TcpSocket::reset()
{
    int const descriptor = Socket::reset(SOCK_STREAM, AF_INET, 0);
    // A new descriptor starts with the platform's default options, so the timeouts are applied to
    // it again.
    setTimeouts(connectTimeout(), receiveTimeout(), sendTimeout());
    return descriptor;
}

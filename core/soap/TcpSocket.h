#pragma once

#include "soap/ConnectableSocket.h"

// An IPv4 stream socket.
class TcpSocket : public ConnectableSocket {
public:
    // anyPort binds at once to the any-address with a port of the platform's choice.
    enum TcpBinding { anyPort = 0, unbound = 1 };

    explicit TcpSocket(TcpBinding binding);
    explicit TcpSocket(int descriptor);
    explicit TcpSocket(SocketAddress const& local);
    ~TcpSocket() override;

    int reset();
    bool keepAlive() const { return getBoolOption(SO_KEEPALIVE); }
    void setKeepAlives(bool on) { setBoolOption(SO_KEEPALIVE, on); }
};

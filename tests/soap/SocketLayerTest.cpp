/*
 * Checks the socket layer from error table and address parsing up to real TCP traffic over
 * loopback. The connection tests pair a TcpSocket with a raw descriptor, so the peer can close or
 * stay silent exactly when a test needs it. Several tests walk through the state a socket keeps
 * between calls: end of file and failure are separate conditions, and a failed socket refuses
 * further work until it is cleared. Name look-ups use localhost and the reserved .invalid domain,
 * so their outcome does not depend on a real remote host.
 */
#include "LoopbackServer.h"

#include "soap/Host.h"
#include "soap/NetworkException.h"
#include "soap/TcpSocket.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

// Goes through the type's own operator<<, so comparing the result tests that operator's exact
// wording.
template <typename T> std::string textOf(T const& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

// A connected pair over loopback: the client is ours, the server side a raw descriptor.
struct Pair {
    std::unique_ptr<TcpSocket> client;
    int server = -1;
    Pair() = default;
    // Setting the source to -1 hands over the descriptor; otherwise both destructors would close
    // the same number, which might by then belong to another socket.
    Pair(Pair&& other) noexcept : client(std::move(other.client)), server(other.server) { other.server = -1; }
    ~Pair()
    {
        if (server >= 0)
            ::close(server);
    }
};

// Runs in one thread: the kernel completes the handshake from the listen queue, so connectTo can
// return before accept is called. The listener can be closed at the end because the accepted
// descriptor is independent of it.
Pair connectedPair(int receiveTimeout = 2000)
{
    Pair pair;
    int const listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port makes bind pick a free one; getsockname then writes the chosen port back
    // into the same structure for connectTo.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(listener, 1), 0);
    EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    pair.client = std::make_unique<TcpSocket>(TcpSocket::anyPort);
    pair.client->setTimeouts(2000, receiveTimeout, 2000);
    pair.client->connectTo(SocketAddress(address));
    pair.server = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    return pair;
}

} // namespace

TEST(NetworkException, Table)
{
    EXPECT_STREQ(NetworkException::getErrorSymbol(0), "invalid_address");
    EXPECT_STREQ(NetworkException::getErrorSymbol(9), "system_call_timout");
    EXPECT_STREQ(NetworkException::getErrorDescription(7),
                 "An end of file marker was detected while reading from a stream.");
    // The table's codes end at 9: one past the end and a negative code both give null instead of
    // reading outside the table.
    EXPECT_EQ(NetworkException::getErrorDescription(10), nullptr);
    EXPECT_EQ(NetworkException::getErrorSymbol(-1), nullptr);
    try {
        // The second argument travels as the system's own error number and is read back apart from
        // the layer's error code.
        NetworkException::throwNetworkException(NetworkException::write_failed, int64_t{32});
    } catch (NetworkException const& exception) {
        EXPECT_EQ(exception.getErrorCode(), NetworkException::write_failed);
        EXPECT_EQ(exception.getNativeErrorCode(), 32);
        EXPECT_STREQ(exception.what(), "A write operation failed.");
    }
}

TEST(IpAddress, TextForms)
{
    IpAddress const undefined{std::string()};
    EXPECT_FALSE(undefined.isDefined());
    EXPECT_EQ(textOf(undefined), "IpAddress( ANY )");
    IpAddress const quad("10.0.0.1");
    EXPECT_EQ(quad.toLong(), 0x0A000001u);
    EXPECT_EQ(textOf(quad), "IpAddress( 10.0.0.1 )");
    EXPECT_EQ(IpAddress("localhost").toLong(), 0x7F000001u);

    IpAddress settable;
    EXPECT_TRUE(settable.set("192.168.1.2"));
    // A refused text must not disturb the stored address, which the next line still finds as
    // 192.168.1.2.
    EXPECT_FALSE(settable.set("192.168.1"));
    EXPECT_EQ(textOf(settable), "IpAddress( 192.168.1.2 )");
}

TEST(IpAddress, MalformedQuadsAndUnknownNamesAreRefused)
{
    // Formerly 999.1.1.1 silently became 255.255.255.255.
    for (char const* text : {"999.1.1.1", "1.2.3", "1..2.3", "1.2.3.4.5"}) {
        try {
            IpAddress const address{std::string(text)};
            // Reached only when the constructor accepts the text; ADD_FAILURE records this and
            // lets the loop try the remaining texts.
            ADD_FAILURE() << text << " gave " << textOf(address);
        } catch (NetworkException const& exception) {
            EXPECT_EQ(exception.getErrorCode(), NetworkException::invalid_address) << text;
        }
    }
    // A name that begins with a digit is looked up like any other name.
    try {
        // The .invalid top-level domain is reserved and has no hosts. The expected code is
        // invalid_host, not invalid_address, which shows that the text went to a look-up and was
        // not rejected as a bad quad.
        IpAddress const address{std::string("1no-such-host.invalid")};
        ADD_FAILURE() << "resolved to " << textOf(address);
    } catch (NetworkException const& exception) {
        EXPECT_EQ(exception.getErrorCode(), NetworkException::invalid_host);
    }
}

TEST(SocketAddress, DefinedAndOrdered)
{
    EXPECT_TRUE(SocketAddress(80).isDefined());
    // Port 0 counts as undefined.
    EXPECT_FALSE(SocketAddress(0).isDefined());
    SocketAddress const a(IpAddress("10.0.0.2"), 80);
    SocketAddress const b(IpAddress("10.0.0.1"), 81);
    EXPECT_TRUE(a < b);
    EXPECT_EQ(a, SocketAddress(IpAddress("10.0.0.2"), 80));
    EXPECT_TRUE(a.isIpAddress());
    // The size of a sockaddr_in, as the system calls expect it.
    EXPECT_EQ(a.length(), 16u);
    EXPECT_EQ(textOf(a), "SocketAddress( IpAddress( 10.0.0.2 ), port 80 )");
}

TEST(Host, LookUps)
{
    Host const local("localhost");
    EXPECT_TRUE(local.isDefined());
    ASSERT_FALSE(local.getIpAddresses().empty());
    EXPECT_EQ(local.getIpAddresses().front().toLong(), 0x7F000001u);
    EXPECT_THROW(Host("no-such-host.invalid"), NetworkException);
    // With no place to store the entry, find reports false even for a name that resolves.
    EXPECT_FALSE(Host::find("localhost", nullptr));
    EXPECT_EQ(textOf(Host()), "Host( network host is not defined )");
    Host::Entry entry;
    entry.name = "h";
    entry.addresses.emplace_back(0x01020304u);
    EXPECT_EQ(textOf(Host(entry)), "Host( h, IpAddress( 1.2.3.4 ) )");
}

TEST(Socket, OptionsAndTextForm)
{
    TcpSocket socket(TcpSocket::anyPort);
    EXPECT_TRUE(socket.isOpen());
    EXPECT_EQ(socket.getSocketType(), SOCK_STREAM);
    // The socket is bound when constructed, so the system has already assigned a port before there
    // is any connection.
    EXPECT_NE(socket.getSocketAddress().getPort(), 0);
    // The linger time is kept in 16 bits: 70000 - 65536 leaves the 4464 seconds read back below.
    socket.setLingerInformation(true, 70000);
    int seconds = 0;
    EXPECT_TRUE(socket.getLingerInformation(seconds));
    EXPECT_EQ(seconds, 4464);
    socket.setReuseLocalAddresses(true);
    EXPECT_TRUE(socket.canLocalAddressesBeReused());
    socket.setKeepAlives(true);
    EXPECT_TRUE(socket.keepAlive());
    EXPECT_FALSE(socket.isConnected());
    EXPECT_NE(textOf(socket).find("connection is not defined"), std::string::npos);
    EXPECT_EQ(socket.close(), 0);
    EXPECT_FALSE(socket.isOpen());
    // The cast makes textOf pick the base class's output operator, whose text differs from that of
    // TcpSocket.
    EXPECT_EQ(textOf(static_cast<Socket const&>(socket)), "Socket( Socket is not open )");
    // After close there is no descriptor to query, so the getter throws instead of returning a
    // made-up type.
    EXPECT_THROW(socket.getSocketType(), NetworkException);
}

TEST(ConnectableSocket, EndOfFileIsSeenOnce)
{
    Pair pair = connectedPair();
    ::close(pair.server);
    pair.server = -1;
    // Turns the first end of file into an exception; the later read reports it by returning 0.
    pair.client->setEventOnEof(true);
    char buffer[16];
    EXPECT_THROW(pair.client->read(buffer, sizeof(buffer)), NetworkException);
    EXPECT_TRUE(pair.client->isEof());
    // End of file clears isGood but not isOk, since an orderly close by the peer is not a failure
    // of the socket.
    EXPECT_FALSE(pair.client->isGood());
    EXPECT_TRUE(pair.client->isOk());
    // The flag is set already: no exception the second time.
    EXPECT_EQ(pair.client->read(buffer, sizeof(buffer)), 0);
}

TEST(ConnectableSocket, ReceiveTimesOutAndFailsTheSocket)
{
    // The peer stays open and sends nothing, so the 50 ms receive time-out is the only way out of
    // the read.
    Pair pair = connectedPair(50);
    char buffer[16];
    try {
        pair.client->read(buffer, sizeof(buffer));
        FAIL() << "the read returned";
    } catch (NetworkException const& exception) {
        EXPECT_EQ(exception.getErrorCode(), NetworkException::system_call_timout);
    }
    EXPECT_FALSE(pair.client->isOk());
    // Failed: no system call until cleared.
    EXPECT_EQ(pair.client->read(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(pair.client->write("x", 1), -1);
    // Clearing resets only the failed state; the connection itself survived the time-out and
    // carries data again.
    pair.client->clear();
    EXPECT_EQ(pair.client->write("x", 1), 1);
    // Exactly one byte arrives although the buffer holds 16, so the write refused earlier never
    // reached the wire.
    EXPECT_EQ(::recv(pair.server, buffer, sizeof(buffer), 0), 1);
}

TEST(ConnectableSocket, WriteToAClosedPeerFailsWithoutSignal)
{
    Pair pair = connectedPair();
    ::close(pair.server);
    pair.server = -1;
    std::vector<char> const data(1 << 20, 'x');
    long result = 0;
    try {
        // The first writes may still be accepted; the peer's reset makes a later one fail.
        for (int i = 0; i < 100 && result >= 0; ++i)
            result = pair.client->write(data.data(), data.size());
        FAIL() << "writes to a closed peer kept succeeding";
    } catch (NetworkException const& exception) {
        // Writing to a reset connection normally raises SIGPIPE, which would end the test process;
        // arriving here shows that the error came back as a return code instead.
        EXPECT_EQ(exception.getErrorCode(), NetworkException::write_failed);
        EXPECT_NE(exception.getNativeErrorCode(), 0);
    }
    EXPECT_FALSE(pair.client->isOk());
}

TEST(ConnectableSocket, ConnectTimesOut)
{
    // A listener that never accepts, with its queue filled, lets further connection attempts
    // hang in the handshake until the time-out.
    int const listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Keeps every client open until the test ends, so earlier connections are not closed while
    // later ones try to get in.
    std::vector<std::unique_ptr<TcpSocket>> sockets;
    bool timedOut = false;
    for (int i = 0; i < 8 && !timedOut; ++i) {
        sockets.push_back(std::make_unique<TcpSocket>(TcpSocket::anyPort));
        sockets.back()->setTimeouts(200, 200, 200);
        try {
            sockets.back()->connectTo(SocketAddress(address));
        } catch (NetworkException const& exception) {
            EXPECT_EQ(exception.getErrorCode(), NetworkException::system_call_timout);
            timedOut = true;
        }
    }
    ::close(listener);
    // How many connections fit in a queue of length 0 is up to the system, so eight completed
    // handshakes are a reason to skip, not to fail.
    if (!timedOut)
        GTEST_SKIP() << "this system completes every loopback handshake";
}

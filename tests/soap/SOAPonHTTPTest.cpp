/*
 * Exercises SOAP over HTTP from both ends: the exact text of requests and replies, the reading of
 * received requests, and whole calls over a loopback connection. For a call, setHostAndPort() must
 * first fix the target; send() then has the method encode its arguments, writes the request and
 * reads the reply. It returns the envelope, or an empty text with a fault left on the method.
 * Trouble with connecting or writing is thrown as a NetworkException instead. In the loopback
 * tests a handler plays the server, and the connection ends when the handler returns.
 */
#include "LoopbackServer.h"
#include "RefusingPort.h"
#include "SoapTestHelpers.h"

#include "soap/NetworkException.h"
#include "soap/SOAPFault.h"
#include "soap/SOAPonHTTP.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using soaptest::GetTimeMethod;
using soaptest::quickSettings;

namespace {

// A complete message whose closing tag takes the last 20 characters; tests that split or cut the
// reply near its end rely on that.
std::string const kEnvelope11 =
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
    "<GetTimeResponse><time>12:00</time></GetTimeResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";

struct Exchange {
    std::string result;
    std::string request;
    SOAPFault const* fault = nullptr;
};

// One call of GetTime against a loopback server that answers through the handler.
class SOAPonHTTPExchange : public ::testing::Test {
protected:
    // The transport and the encoder last for one call only, while the method belongs to the
    // fixture, so a test can still read its fault afterwards. gtest builds a new fixture for each
    // test, which gives each a method without a fault.
    std::string call(LoopbackServer& server, SOAPTransportSettings const& settings = quickSettings())
    {
        SOAPonHTTP transport(settings);
        EXPECT_TRUE(transport.setHostAndPort("127.0.0.1", server.port()));
        SOAPEncoder encoder;
        return transport.send("svc/Time.asmx", encoder, method);
    }

    GetTimeMethod method;
};

} // namespace

TEST(SOAPonHTTP, RequestIsWrittenByteForByte)
{
    SOAPonHTTP transport;
    // The path is passed without a leading slash and gets one in the request line. Content-Length
    // 4 is the size of "<e/>", and the empty line before the body must be there even when the body
    // is empty, as checked below.
    EXPECT_EQ(transport.getSendableMessage("<e/>", "Altivan/Altivan.asmx", "urn:x/GetElevations", "example.org"),
              "POST /Altivan/Altivan.asmx HTTP/1.1\r\n"
              "Host: example.org\r\n"
              "User-Agent: ZYL4\r\n"
              "Content-Type: application/soap+xml; charset=utf-8\r\n"
              "Content-Length: 4\r\n"
              "Connection: Close\r\n"
              "SOAPAction: \"urn:x/GetElevations\"\r\n"
              "Cache-Control: no-cache\r\n"
              "\r\n"
              "<e/>");
    std::string const empty = transport.getSendableMessage("", "p", "a", "h");
    EXPECT_NE(empty.find("Content-Length: 0\r\n"), std::string::npos);
    EXPECT_EQ(empty.substr(empty.size() - 4), "\r\n\r\n");
}

TEST(SOAPonHTTP, ServerReply)
{
    SOAPonHTTP transport;
    EXPECT_EQ(transport.getSendableResponse("abc", false),
              "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: 3\r\n\r\nabc");
    // The second argument picks the status line: false gives 200, true gives 500. That line with
    // its CR LF is 36 characters long.
    EXPECT_EQ(transport.getSendableResponse("", true).substr(0, 36), "HTTP/1.1 500 Internal Server Error\r\n");
}

// The path argument has two roles: after success it holds the path of the request, after failure
// the fault reply. The return value must therefore be looked at before the path is used.
TEST(SOAPonHTTP, MethodDetailsOfReceivedRequests)
{
    SOAPonHTTP transport;
    std::string const envelope = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + soaptest::kSoap11Uri +
                                 "\"><SOAP-ENV:Body><m:Add xmlns:m=\"urn:m\"><a>1</a></m:Add></SOAP-ENV:Body>"
                                 "</SOAP-ENV:Envelope>";
    {
        std::string path, name;
        SOAPElement root;
        // Both names come back bare: the path without its slash, the method without the prefix m.
        EXPECT_TRUE(transport.getMethodDetails("POST /svc HTTP/1.1\r\nHost: x\r\n\r\n" + envelope, path, name, root));
        EXPECT_EQ(path, "svc");
        EXPECT_EQ(name, "Add");
    }
    {
        std::string path, name;
        SOAPElement root;
        std::string const message = "GET nothing\r\n\r\n" + envelope;
        EXPECT_TRUE(transport.getMethodDetails(message, path, name, root));
        // This first line yields no path, so the whole message is handed back in its place. The
        // call still succeeds, because the envelope can be read.
        EXPECT_EQ(path, message);
    }
    {
        // Without "<SOAP" the parser gets an empty text and the path becomes the fault reply.
        std::string path, name;
        SOAPElement root;
        EXPECT_FALSE(transport.getMethodDetails("POST /svc HTTP/1.1\r\n\r\n<x/>", path, name, root));
        EXPECT_NE(path.find("<SOAP-ENV:faultcode>Client.ImproperlyFormattedMessage</SOAP-ENV:faultcode>"),
                  std::string::npos);
    }
}

TEST(SOAPonHTTP, BodyWithoutMethodIsAClientFaultNotAnException)
{
    SOAPonHTTP transport;
    std::string path, name;
    SOAPElement root;
    std::string const message = "POST /svc HTTP/1.1\r\n\r\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + soaptest::kSoap11Uri +
                                "\"><SOAP-ENV:Body></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // Starts as true so that an exception, which would leave it unassigned, also fails the check
    // for false.
    bool result = true;
    EXPECT_NO_THROW(result = transport.getMethodDetails(message, path, name, root));
    EXPECT_FALSE(result);
    EXPECT_TRUE(name.empty());
    EXPECT_NE(path.find("<SOAP-ENV:faultcode>Client</SOAP-ENV:faultcode>"), std::string::npos);
    EXPECT_NE(path.find("NoMethod"), std::string::npos);
}

TEST(SOAPonHTTP, HostAndPort)
{
    SOAPonHTTP transport;
    EXPECT_TRUE(transport.setHostAndPort("127.0.0.1", 8080));
    EXPECT_EQ(transport.target().getPort(), 8080);
    EXPECT_TRUE(transport.setHostAndPort("localhost", 81));
    EXPECT_EQ(transport.target().getIpAddressAsLong(), 0x7F000001u);

    // Malformed dotted quads and unknown names are refused and leave the target alone.
    EXPECT_FALSE(transport.setHostAndPort("999.1.1.1", 80));
    EXPECT_FALSE(transport.setHostAndPort("no-such-host.invalid", 80));
    // Ports end at 65535. Cut down to 16 bits, 70000 would turn into 4464, another port
    // altogether, so it has to be refused.
    EXPECT_FALSE(transport.setHostAndPort("127.0.0.1", 70000));
    EXPECT_FALSE(transport.setHostAndPort("", 80));
    EXPECT_FALSE(transport.setHostAndPort("0.0.0.0", 80));
    // Still the port of the last call that was accepted, after five refused ones.
    EXPECT_EQ(transport.target().getPort(), 81);
}

TEST_F(SOAPonHTTPExchange, CorrectAnswerWithContentLength)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& connection) {
        connection.send(LoopbackServer::httpReply(200, "OK", kEnvelope11));
        // Keep the connection open: the announced length ends the read, not the close.
        connection.waitForClose();
    });
    SOAPTransportSettings settings = quickSettings();
    // The server keeps the connection open until the client closes it. A client that waited for
    // the close instead of counting bytes would run into this limit and fail.
    settings.receiveTimeoutMilliseconds = 10000;
    EXPECT_EQ(call(server, settings), kEnvelope11);
    EXPECT_TRUE(method.succeeded());

    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // These 35 characters stop right after "Host:", so the host value is not part of the check.
    EXPECT_EQ(requests[0].substr(0, 35), "POST /svc/Time.asmx HTTP/1.1\r\nHost:");
    EXPECT_NE(requests[0].find("SOAPAction: \"GetTime\"\r\n"), std::string::npos);
    // The encoder was handed over empty, so this argument shows that the method was encoded during
    // send().
    EXPECT_NE(requests[0].find("<zone xsi:type=\"xsd:int\">2</zone>"), std::string::npos);
}

TEST_F(SOAPonHTTPExchange, ChunkedAnswerIsDecoded)
{
    // Position 50 lies inside the namespace URI, so a chunk size line left in the text would show
    // up in the middle of it. Both pieces are declared before the server because the handler uses
    // them by reference and locals are destroyed in reverse order.
    std::string const first = kEnvelope11.substr(0, 50);
    std::string const second = kEnvelope11.substr(50);
    LoopbackServer server([&](std::string const&, LoopbackServer::Connection& connection) {
        connection.send(LoopbackServer::chunkedReply({first, second}));
        connection.waitForClose();
    });
    SOAPTransportSettings settings = quickSettings();
    settings.receiveTimeoutMilliseconds = 10000;
    EXPECT_EQ(call(server, settings), kEnvelope11);
    EXPECT_TRUE(method.succeeded());
}

TEST_F(SOAPonHTTPExchange, UnframedAnswerEndsWithTheCloseEvenWhenTheClosingTagIsSplit)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& connection) {
        std::string const reply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n" + kEnvelope11;
        // Leaves "nvelope>" for the second part, so the first ends in the middle of the closing
        // tag. Without a length or chunks, only the close tells the client that the reply is
        // complete.
        size_t const split = reply.size() - 8;
        connection.send(reply.substr(0, split));
        // Makes it likely that the client reads the two parts separately.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        connection.send(reply.substr(split));
    });
    EXPECT_EQ(call(server), kEnvelope11);
    EXPECT_TRUE(method.succeeded());
}

TEST_F(SOAPonHTTPExchange, SoapFaultIsReportedWithItsOwnText)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& connection) {
        connection.send(LoopbackServer::httpReply(
            500, "Internal Server Error", soaptest::soap12Fault("soap:Sender", "Invalid user name or password.")));
    });
    // A fault in the body wins over the 500 status: its own text and code are reported, not the
    // Server.HTTPStatus that an error page gives.
    EXPECT_EQ(call(server), "");
    EXPECT_FALSE(method.succeeded());
    ASSERT_NE(method.getFault(), nullptr);
    EXPECT_EQ(method.getFault()->faultString(), "Invalid user name or password.");
    // Sender is the SOAP 1.2 name for what SOAP 1.1 calls Client; the method reports the 1.1 name,
    // without a prefix.
    EXPECT_EQ(method.getFault()->getFaultCode(), "Client");
}

TEST_F(SOAPonHTTPExchange, Soap11FaultIsReportedWithItsOwnText)
{
    std::string const fault = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + soaptest::kSoap11Uri +
                              "\"><SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                              "<faultstring>Database down</faultstring><detail>retry later</detail>"
                              "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    LoopbackServer server([&](std::string const&, LoopbackServer::Connection& connection) {
        connection.send(LoopbackServer::httpReply(500, "Internal Server Error", fault));
    });
    EXPECT_EQ(call(server), "");
    ASSERT_NE(method.getFault(), nullptr);
    EXPECT_EQ(method.getFault()->faultString(), "Database down");
    EXPECT_EQ(method.getFault()->detail(), "retry later");
    // The SOAP-ENV prefix of the faultcode text is dropped.
    EXPECT_EQ(method.getFault()->getFaultCode(), "Server");
}

// Replies that fail: each gives an empty result and a fault that says why.
struct FailingReply {
    // Becomes part of the gtest name, so it must be unique in the list and made of letters and
    // digits.
    char const* name;
    // Plays the server for one connection. Returning closes it, so a reply that is meant to stall
    // has to wait for the client's close.
    std::function<void(LoopbackServer::Connection&)> answer;
    char const* faultCode;
};

class SOAPonHTTPFailingReply : public ::testing::TestWithParam<FailingReply> {};

TEST_P(SOAPonHTTPFailingReply, GivesNothingAndSaysWhy)
{
    FailingReply const& item = GetParam();
    LoopbackServer server([&](std::string const&, LoopbackServer::Connection& connection) { item.answer(connection); });
    GetTimeMethod method;
    SOAPTransportSettings settings = quickSettings();
    // Low enough for HugeReply to exceed it at once, while the other replies stay far below.
    settings.maxReplyBytes = 64 * 1024;
    SOAPonHTTP transport(settings);
    ASSERT_TRUE(transport.setHostAndPort("127.0.0.1", server.port()));
    SOAPEncoder encoder;
    // None of these failures may throw: an exception leaving send() would fail the test.
    EXPECT_EQ(transport.send("svc", encoder, method), "");
    EXPECT_FALSE(method.succeeded());
    ASSERT_NE(method.getFault(), nullptr);
    EXPECT_EQ(method.getFault()->getFaultCode(), item.faultCode);
    EXPECT_FALSE(method.getFault()->faultString().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, SOAPonHTTPFailingReply,
    ::testing::Values(
        FailingReply{"HttpErrorStatus",
                     [](LoopbackServer::Connection& c) {
                         c.send(LoopbackServer::httpReply(404, "Not Found", "<html>no such page</html>", "text/html"));
                     },
                     "Server.HTTPStatus"},
        FailingReply{"ErrorStatusWithoutBody",
                     [](LoopbackServer::Connection& c) { c.send("HTTP/1.1 503 Service Unavailable\r\n\r\n"); },
                     "Server.HTTPStatus"},
        FailingReply{"CutReply",
                     [](LoopbackServer::Connection& c) {
                         std::string const reply = LoopbackServer::httpReply(200, "OK", kEnvelope11);
                         // The header still announces the full length, so a close 30 bytes early
                         // shows that something is lacking.
                         c.send(reply.substr(0, reply.size() - 30));
                     },
                     "Server.IncompleteReply"},
        FailingReply{"CutChunkedReply",
                     [](LoopbackServer::Connection& c) {
                         std::string const reply = LoopbackServer::chunkedReply({kEnvelope11});
                         // The last 5 bytes of a chunked body without trailers are the closing
                         // chunk, "0" and two CR LF. All the data arrives here and only the end
                         // mark is absent, which must still count as incomplete.
                         c.send(reply.substr(0, reply.size() - 5));
                     },
                     "Server.IncompleteReply"},
        FailingReply{"ReplyThatNeverComes", [](LoopbackServer::Connection& c) { c.waitForClose(); },
                     "Server.system_call_timout"},
        FailingReply{"HalfAReplyAndThenSilence",
                     [](LoopbackServer::Connection& c) {
                         // Only 15 of the 500 announced bytes come. As the connection stays open,
                         // the client can end this only by its time-out, which gives another code
                         // than a close would.
                         c.send("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<soap:Envelope>");
                         c.waitForClose();
                     },
                     "Server.system_call_timout"},
        FailingReply{"HugeReply",
                     [](LoopbackServer::Connection& c) {
                         std::string const piece(64 * 1024, 'x');
                         c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n");
                         // Stops when send() fails, which is to be expected once the client gives
                         // up at its limit. At most 64 pieces of 64 KiB, 4 MiB in all, are sent of
                         // the 100,000,000 bytes announced.
                         for (int i = 0; i < 64 && c.send(piece); ++i) {
                         }
                     },
                     "Server.ReplyTooLarge"},
        FailingReply{"NoReplyAtAll", [](LoopbackServer::Connection&) {}, "Server.NoReply"},
        FailingReply{"NotHttp", [](LoopbackServer::Connection& c) { c.send("SSH-2.0-OpenSSH\r\n\r\n"); },
                     "Server.InvalidReply"},
        FailingReply{"DamagedChunkSize",
                     [](LoopbackServer::Connection& c) {
                         // "zz" is no hexadecimal number, so the reply is invalid rather than
                         // incomplete.
                         c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n");
                     },
                     "Server.InvalidReply"},
        FailingReply{"ChunkLongerThanTheReply",
                     [](LoopbackServer::Connection& c) {
                         // This size is valid hexadecimal but vastly larger than what follows, so
                         // the reply counts as incomplete. Adding it to a read position must not
                         // overflow into a small number.
                         c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffff\r\nabc\r\n0\r\n\r\n");
                     },
                     "Server.IncompleteReply"}),
    [](::testing::TestParamInfo<FailingReply> const& info) { return std::string(info.param.name); });

TEST_F(SOAPonHTTPExchange, LargeRequestArrivesWholeThroughPartialWrites)
{
    // The request is far larger than the socket buffers and the server reads it slowly, so
    // sends return early with part of it written; the rest must follow.
    std::string const big(4 * 1024 * 1024, 'p');
    class BigMethod : public GetTimeMethod {
    public:
        explicit BigMethod(std::string const& text) : _text(text) {}
        // send() gets its arguments through this override, so the large text takes the place of
        // the small one that GetTimeMethod writes.
        bool encode(SOAPEncoder& encoder) override
        {
            encoder.encodeArgument("payload", _text);
            return true;
        }

    private:
        // Refers to the caller's text instead of copying megabytes; that text must outlive the
        // object, and so is declared before it.
        std::string const& _text;
    } bigMethod(big);

    LoopbackServer server([](std::string const& request, LoopbackServer::Connection& connection) {
        size_t const headerEnd = request.find("\r\n\r\n");
        // "Content-Length: " has 16 characters, and stoul stops at the CR after the digits.
        size_t const announced = std::stoul(request.substr(request.find("Content-Length: ") + 16));
        // The 4 stands for the empty line's CR LF CR LF. With the header end at 200 and a request
        // of 208 bytes, the body has 208 - 200 - 4 = 4 bytes.
        bool const whole = headerEnd != std::string::npos && request.size() - headerEnd - 4 == announced;
        // The handler makes no check of its own: a shortened request gets another answer, which
        // the comparison at the end of the test notices.
        connection.send(LoopbackServer::httpReply(200, "OK", whole ? kEnvelope11 : "<partial/>"));
    });
    server.readSlowly(32 * 1024, 2);
    SOAPTransportSettings settings = quickSettings();
    // Short, so that a single send gives up waiting while the server is still reading. The receive
    // time-out is long because the reply comes only after the server has taken in all 4 MiB.
    settings.sendTimeoutMilliseconds = 100;
    settings.receiveTimeoutMilliseconds = 20000;
    SOAPonHTTP transport(settings);
    ASSERT_TRUE(transport.setHostAndPort("127.0.0.1", server.port()));
    SOAPEncoder encoder;
    std::string result;
    try {
        result = transport.send("svc", encoder, bigMethod);
    } catch (NetworkException const& exception) {
        // A send that made no progress at all within its time-out is a failure, not a hang.
        EXPECT_EQ(exception.getErrorCode(), NetworkException::system_call_timout);
        return;
    }
    EXPECT_EQ(result, kEnvelope11);
}

TEST_F(SOAPonHTTPExchange, PeerThatClosesAtOnceFailsTheCallWithoutKillingTheProcess)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection&) {});
    server.closeAtOnce(true);
    // Large enough that the socket buffers are not expected to swallow the request whole before
    // the close is noticed.
    std::string const big(8 * 1024 * 1024, 'p');
    class BigMethod : public GetTimeMethod {
    public:
        explicit BigMethod(std::string const& text) : _text(text) {}
        bool encode(SOAPEncoder& encoder) override
        {
            encoder.encodeArgument(_text);
            return true;
        }

    private:
        std::string const& _text;
    } bigMethod(big);
    SOAPonHTTP transport(quickSettings());
    ASSERT_TRUE(transport.setHostAndPort("127.0.0.1", server.port()));
    SOAPEncoder encoder;
    // Writing into the closed connection fails (EPIPE or a reset) instead of raising SIGPIPE.
    try {
        // Timing decides between two outcomes, and both are accepted: a write fails and throws, or
        // send() returns an empty text and the method carries the failure.
        std::string const result = transport.send("svc", encoder, bigMethod);
        EXPECT_EQ(result, "");
        EXPECT_FALSE(bigMethod.succeeded());
    } catch (NetworkException const& exception) {
        EXPECT_EQ(exception.getErrorCode(), NetworkException::write_failed);
    }
}

TEST(SOAPonHTTP, RefusedConnectionThrows)
{
    RefusingPort const refusing;
    ASSERT_NE(refusing.port(), 0);
    SOAPonHTTP transport(quickSettings());
    // Succeeds although nothing accepts connections there: the target is only stored, and send()
    // makes the connection.
    ASSERT_TRUE(transport.setHostAndPort("127.0.0.1", refusing.port()));
    SOAPEncoder encoder;
    GetTimeMethod method;
    try {
        transport.send("svc", encoder, method);
        // Without this line a send() that did not throw would let the test pass.
        FAIL() << "connect succeeded";
    } catch (NetworkException const& exception) {
        EXPECT_EQ(exception.getErrorCode(), NetworkException::system_call_failure);
        // Besides the general code, the exception must carry the system's own error number.
        EXPECT_NE(exception.getNativeErrorCode(), 0);
    }
}

/*
 * Tests the elevation client against a loopback HTTP server that records each request and sends a
 * prepared reply. A call to getElevations builds the envelope, posts it and cuts the result text
 * out of the answer. An empty string can mean refused input or a failure, and the tests tell the
 * two apart through getFault, which stays null when nothing was attempted. Process-wide settings
 * are touched by the last test alone, which puts them back.
 */
#include "LoopbackServer.h"
#include "SoapTestHelpers.h"

#include "soap/NetworkException.h"
#include "soap/VXAltivan.h"

#include <gtest/gtest.h>

namespace {

// Only the address and the transport are replaced. The service namespace keeps the value it got
// from the default host, so requests still carry the real service's names while going to loopback.
VXAltivanSettings loopbackSettings(uint16_t port)
{
    VXAltivanSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.transport = soaptest::quickSettings();
    return settings;
}

// The first blank line ends the HTTP header; the 4 skips its two line ends. A request without one
// gives an empty body.
std::string bodyOf(std::string const& request)
{
    size_t const end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

} // namespace

// The search is for literal tags, not an XML parse: entities stay encoded, a stray close tag
// before the open tag is passed over, and the first of two elements wins.
TEST(VXAltivan, ValueForTag)
{
    struct Case {
        char const* text;
        char const* expected;
    } const cases[] = {
        {"<r><GetElevationsResult>1 2</GetElevationsResult></r>", "1 2"},
        {"<GetElevationsResult>a &amp; b</GetElevationsResult>", "a &amp; b"},
        {"<GetElevationsResult x=\"1\">1 2</GetElevationsResult>", ""},  // attributes: not recognised
        {"<GetElevationsResult>1 2", ""},                                // no close tag
        {"</GetElevationsResult><GetElevationsResult>7</GetElevationsResult>", "7"},
        {"<GetElevationsResult>1</GetElevationsResult><GetElevationsResult>2</GetElevationsResult>", "1"},
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(VXAltivan::getValueForTag(c.text, "GetElevationsResult"), c.expected) << c.text;
}

TEST(VXAltivan, SettingsKeepTheServiceDefaults)
{
    VXAltivanSettings const settings;
    EXPECT_EQ(settings.userName, "nomaqe");
    EXPECT_EQ(settings.password, "tud$7?");
    EXPECT_EQ(settings.port, 80);
    // Ties the namespace to the default host, so changing one default without the other is
    // noticed.
    EXPECT_EQ(settings.serviceNamespace, "http://" + settings.host + "/Altivan");
    EXPECT_GT(settings.transport.receiveTimeoutMilliseconds, 0);
    EXPECT_GT(settings.transport.connectTimeoutMilliseconds, 0);
}

TEST(VXAltivan, EmptyArgumentSendsNothing)
{
    // The server would answer "1" if asked, so the empty results below cannot come from its reply.
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::elevationsResponse("1")));
    });
    VXAltivan client(loopbackSettings(server.port()));
    EXPECT_EQ(client.getElevations("user", "", "1.000000 2.000000"), "");
    EXPECT_EQ(client.getElevations("", "pw", "1.000000 2.000000"), "");
    EXPECT_EQ(client.getElevations("user", "pw", ""), "");
    EXPECT_TRUE(server.requests().empty());
    // Refused arguments leave no fault behind, unlike a call that was made and failed.
    EXPECT_EQ(client.getFault(), nullptr);
}

TEST(VXAltivan, RequestOnTheWireAndAnswer)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::elevationsResponse("100 200 300")));
    });
    VXAltivanSettings const settings = loopbackSettings(server.port());
    VXAltivan client(settings);
    EXPECT_EQ(client.getElevations("nomaqe", "tud$7?", "46.1 7.2 46.2 7.3 46.3 7.4"), "100 200 300");
    EXPECT_EQ(client.getFault(), nullptr);

    // Takes its own copy of the recorded requests, which the reference below points into.
    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string const& request = requests[0];
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /Altivan/Altivan.asmx HTTP/1.1");
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos);
    // The action is the namespace plus the method name, enclosed in quotes.
    EXPECT_NE(request.find("\r\nSOAPAction: \"" + settings.serviceNamespace + "/GetElevations\"\r\n"), std::string::npos);
    std::string const body = bodyOf(request);
    // Compared with the bytes that actually arrived, so a length computed before the body is
    // complete would fail here.
    EXPECT_NE(request.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
    // Compares the whole body, so the order of namespaces and arguments and the line break after
    // the method's close tag are all fixed. A deliberate change to the encoder must be repeated
    // here.
    EXPECT_EQ(body,
              "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""
              " xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\""
              " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
              " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
              " xmlns:ns1=\"" +
                  settings.serviceNamespace +
                  "\"><SOAP-ENV:Body><ns1:GetElevations><ns1:username>nomaqe</ns1:username>"
                  "<ns1:password>tud$7?</ns1:password><ns1:latLngPolyline>46.1 7.2 46.2 7.3 46.3 7.4"
                  "</ns1:latLngPolyline></ns1:GetElevations>\n</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

TEST(VXAltivan, ValuesAreEscapedSoTheyCannotChangeTheEnvelope)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::elevationsResponse("1")));
    });
    VXAltivan client(loopbackSettings(server.port()));
    // The password tries to close its own element and open another. Unescaped, it would change the
    // structure of the request; escaped, it stays plain text inside the password element.
    client.getElevations("a&b", "</ns1:password><x>\"", "1 <2> 3");
    auto const requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string const body = bodyOf(requests[0]);
    EXPECT_NE(body.find("<ns1:username>a&amp;b</ns1:username>"), std::string::npos);
    EXPECT_NE(body.find("<ns1:password>&lt;/ns1:password&gt;&lt;x&gt;&quot;</ns1:password>"), std::string::npos);
    EXPECT_NE(body.find("<ns1:latLngPolyline>1 &lt;2&gt; 3</ns1:latLngPolyline>"), std::string::npos);
}

TEST(VXAltivan, FaultReplyIsReportedAsTheErrorItCarries)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(500, "Internal Server Error",
                                         soaptest::soap12Fault("soap:Receiver", "Elevation data unavailable")));
    });
    VXAltivan client(loopbackSettings(server.port()));
    // The body of a 500 reply is still read, since that is where the fault is carried; the caller
    // sees only an empty string.
    EXPECT_EQ(client.getElevations("u", "p", "1.000000 2.000000"), "");
    ASSERT_NE(client.getFault(), nullptr);
    EXPECT_EQ(client.getFault()->faultString(), "Elevation data unavailable");
    // The SOAP 1.2 code soap:Receiver is reported under its SOAP 1.1 name, Server, without the
    // prefix.
    EXPECT_EQ(client.getFault()->getFaultCode(), "Server");
}

TEST(VXAltivan, ReplyWithoutResultIsAFailure)
{
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::soap12Envelope("<Other/>")));
    });
    VXAltivan client(loopbackSettings(server.port()));
    EXPECT_EQ(client.getElevations("u", "p", "1.000000 2.000000"), "");
    ASSERT_NE(client.getFault(), nullptr);
    // Status 200 and a valid envelope are not enough: without a result element the client makes a
    // fault of its own, with a code that differs from a fault sent by the service.
    EXPECT_EQ(client.getFault()->getFaultCode(), "Server.NoResult");
}

TEST(VXAltivan, UnknownHostGivesNothingWithoutTraffic)
{
    // Port 1 is never contacted, because the look-up of the host name fails first.
    VXAltivanSettings settings = loopbackSettings(1);
    settings.host = "elevation-service.invalid";
    VXAltivan client(settings);
    EXPECT_EQ(client.getElevations("u", "p", "1.000000 2.000000"), "");
    ASSERT_NE(client.getFault(), nullptr);
    // The network error does not leave getElevations as an exception; it becomes a fault whose
    // code is "Client." followed by the error's name.
    EXPECT_EQ(client.getFault()->getFaultCode(), "Client.invalid_host");
}

TEST(VXAltivan, ProcessSettingsAreWhatANewClientUses)
{
    VXAltivanSettings const saved = VXAltivanSettings::current();
    LoopbackServer server([](std::string const&, LoopbackServer::Connection& c) {
        c.send(LoopbackServer::httpReply(200, "OK", soaptest::elevationsResponse("5")));
    });
    // Must come before the client is constructed without arguments, since that client is expected
    // to start from the current settings.
    VXAltivanSettings::setCurrent(loopbackSettings(server.port()));
    VXAltivan client;
    // EXPECT rather than ASSERT, so a wrong answer does not leave the test before the saved
    // settings are restored.
    EXPECT_EQ(client.getElevations("u", "p", "1.000000 2.000000"), "5");
    VXAltivanSettings::setCurrent(saved);
    EXPECT_EQ(VXAltivanSettings::current().host, saved.host);
}

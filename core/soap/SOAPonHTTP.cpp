/*
 * Puts SOAP envelopes into HTTP text and takes them out again. On the calling side setHostAndPort
 * has to succeed first, since _target starts as a default address with port 0; send then encodes
 * the call, wraps it, writes it to a new socket and leaves the answer to readReply. On the
 * answering side getMethodDetails finds path, envelope and method in a request, and
 * getSendableResponse wraps the answer.
 */
#include "soap/SOAPonHTTP.h"

#include "soap/IpAddress.h"
#include "soap/NetworkException.h"
#include "soap/SOAPEncoder.h"
#include "soap/SOAPFault.h"
#include "soap/SOAPMethod.h"
#include "soap/SOAPParser.h"
#include "soap/TcpSocket.h"

namespace {

// Used both to write a request and to find the request line of a received one, so the trailing
// blank matters in both directions.
char const g_KszPost[] = "POST ";
char const g_KszHTTPversion[] = "HTTP/1.1";
char const g_KszHost[] = "Host: ";
char const g_KszUserAgent[] = "User-Agent: ZYL4";
char const g_KszContentType[] = "Content-Type: application/soap+xml; charset=utf-8";
char const g_KszContentLength[] = "Content-Length: ";
char const g_KszConnection[] = "Connection: Close";
char const g_KszSOAPAction[] = "SOAPAction: ";
char const g_KszCacheControl[] = "Cache-Control: no-cache";
char const g_KszSOAP[] = "<SOAP";
char const g_KszBody[] = "Body";
char const kLineEnd[] = "\r\n";

} // namespace

SOAPonHTTP::SOAPonHTTP(SOAPTransportSettings const& settings) : _target(IpAddress(), 0), _settings(settings) {}

SOAPonHTTP::~SOAPonHTTP() = default;

bool SOAPonHTTP::setHostAndPort(std::string host, long port)
{
    // Checked first so that the cast to uint16_t below cannot change the value.
    if (port < 0 || port > 65535)
        return false;
    try {
        IpAddress const address(host);
        // The any-address is no peer: connecting to it would reach this machine instead.
        if (!address.isDefined())
            return false;
        _target.setIpAddress(address);
        _target.setPort(static_cast<uint16_t>(port));
        return true;
    } catch (NetworkException const&) {
        return false;
    }
}

std::string SOAPonHTTP::getSendableMessage(std::string const& envelope, std::string const& path,
                                           std::string const& soapAction, std::string const& host)
{
    std::string request;
    // The 256 is only room for the header lines; a longer request still fits, at the cost of a
    // reallocation.
    request.reserve(envelope.size() + 256);
    // The slash is added here, so path comes without one: "a/b" gives "POST /a/b HTTP/1.1".
    request += std::string(g_KszPost) + "/" + path + " " + g_KszHTTPversion + kLineEnd;
    request += std::string(g_KszHost) + host + kLineEnd;
    request += std::string(g_KszUserAgent) + kLineEnd;
    request += std::string(g_KszContentType) + kLineEnd;
    // size() counts bytes, not characters, which is what Content-Length needs for UTF-8 text.
    request += std::string(g_KszContentLength) + std::to_string(envelope.size()) + kLineEnd;
    request += std::string(g_KszConnection) + kLineEnd;
    request += std::string(g_KszSOAPAction) + "\"" + soapAction + "\"" + kLineEnd;
    request += std::string(g_KszCacheControl) + kLineEnd;
    // The empty line ends the headers; without it the envelope would be read as more of them.
    request += kLineEnd;
    request += envelope;
    return request;
}

std::string SOAPonHTTP::send(std::string const& path, SOAPEncoder& encoder, SOAPMethod& method)
{
    // Encoding comes before the socket is made, so a failure there opens no connection. The
    // endpoint only fills the Host header, while the connection goes to _target.
    std::string const envelope = encoder.encodeMethodCall(method);
    std::string const request = getSendableMessage(envelope, path, method.methodName(), method.endpoint());

    TcpSocket socket(TcpSocket::anyPort);
    // Set before connectTo, because one of the limits applies to connecting.
    socket.setTimeouts(_settings.connectTimeoutMilliseconds, _settings.receiveTimeoutMilliseconds,
                       _settings.sendTimeoutMilliseconds);
    socket.connectTo(_target);
    writeAll(socket, request);
    std::string const reply = readReply(socket, method);
    socket.close();
    return reply;
}

void SOAPonHTTP::writeAll(ConnectableSocket& socket, std::string const& request)
{
    size_t sent = 0;
    while (sent < request.size()) {
        // One write may take only part of the request: if 600 of 1000 bytes go out, the next call
        // starts at offset 600 with 400 left. A count of 0 is treated as a failure, since
        // repeating it could loop forever.
        long const count = socket.write(request.data() + sent, request.size() - sent);
        if (count <= 0)
            NetworkException::throwNetworkException(NetworkException::write_failed, "nothing was sent");
        sent += static_cast<size_t>(count);
    }
}

std::string SOAPonHTTP::getSendableResponse(std::string const& body, bool fault)
{
    // A fault goes out with status 500, as SOAP 1.1 over HTTP requires.
    return std::string("HTTP/1.1 ") + (fault ? "500 Internal Server Error" : "200 OK") + kLineEnd +
           g_KszContentType + kLineEnd + g_KszContentLength + std::to_string(body.size()) + kLineEnd + kLineEnd +
           body;
}

bool SOAPonHTTP::getMethodDetails(std::string const& message, std::string& path, std::string& methodName,
                                  SOAPElement& envelope)
{
    // On success path holds the request path. If the envelope does not parse or its body has no
    // method, path instead holds an encoded fault to send back. If there is no Body or the method
    // name is empty, the result is false and path is still the request path.
    size_t const post = message.find(g_KszPost);
    size_t const slash = post == std::string::npos ? post : message.find('/', post);
    if (slash == std::string::npos) {
        path = message;
    } else {
        size_t const blank = message.find(' ', slash);
        // Mirrors getSendableMessage: in "POST /a/b HTTP/1.1" the slash is at 5 and the blank at
        // 9, which gives "a/b". Without a blank the rest of the message is taken.
        path = message.substr(slash + 1, blank == std::string::npos ? std::string::npos : blank - slash - 1);
    }

    // The envelope is taken to start at the first tag whose name begins with SOAP. If there is
    // none, the parser gets an empty text, which it fails, and the caller receives that fault.
    size_t const start = message.find(g_KszSOAP);
    std::string const envelopeText = start == std::string::npos ? std::string() : message.substr(start);
    SOAPParser parser;
    if (!parser.parseMessage(envelopeText, envelope)) {
        SOAPEncoder encoder;
        path = encoder.encodeFault(*parser.getFault());
        return false;
    }
    SOAPElement* body = nullptr;
    if (!envelope.getElement(g_KszBody, &body))
        return false;
    if (body->numElements() == 0) {
        SOAPFault fault;
        fault.setFaultCode(SOAPFault::Client);
        fault.faultString() = "NoMethod";
        fault.detail() = "The SOAP message is missing a Method Element";
        SOAPEncoder encoder;
        path = encoder.encodeFault(fault);
        return false;
    }
    // The first child of Body names the method, without its prefix; the check above ensures that
    // there is one.
    methodName = body->elementAt(0)->accessorName();
    return !methodName.empty();
}

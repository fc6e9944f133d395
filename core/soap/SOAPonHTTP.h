#pragma once

#include "soap/SOAPTransportSettings.h"
#include "soap/SOAPonProtocol.h"
#include "soap/SocketAddress.h"

#include <string>

class ConnectableSocket;
class HTTPReply;

// SOAP over HTTP/1.1: one POST over a fresh TCP connection per call. Connect and write
// failures throw NetworkException; everything about the reply (time-out, cut short, too large,
// an error status, a SOAP fault) is reported as the method's fault with an empty result.
class SOAPonHTTP : private SOAPonProtocol {
public:
    explicit SOAPonHTTP(SOAPTransportSettings const& settings = SOAPTransportSettings());
    ~SOAPonHTTP() override;

    // Resolves the host (dotted quad, or a name looked up over IPv4); false, with the target
    // left as it was, when it is empty or does not resolve, or the port is outside 0 to 65535.
    bool setHostAndPort(std::string host, long port);
    SocketAddress const& target() const { return _target; }

    // The body of a successful reply (chunked coding removed); empty on failure, with the
    // method's fault saying why.
    std::string send(std::string const& path, SOAPEncoder& encoder, SOAPMethod& method) override;
    std::string getSendableResponse(std::string const& body, bool fault) override;
    bool getMethodDetails(std::string const& message, std::string& path, std::string& methodName,
                          SOAPElement& envelope) override;
    virtual std::string getSendableMessage(std::string const& envelope, std::string const& path,
                                           std::string const& soapAction, std::string const& host);

private:
    void writeAll(ConnectableSocket& socket, std::string const& request);
    std::string readReply(ConnectableSocket& socket, SOAPMethod& method);
    std::string interpretReply(std::string const& reply, SOAPMethod& method);
    // True when the body carries a SOAP fault; the method's fault then holds its texts.
    static bool reportFaultReply(std::string const& body, SOAPMethod& method);

    SocketAddress _target;
    SOAPTransportSettings _settings;
};

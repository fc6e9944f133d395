/*
 * Sets the interface through which callers send a call or answer one, whatever protocol carries
 * it.
 */
#pragma once

#include <string>

class SOAPElement;
class SOAPEncoder;
class SOAPMethod;

// A transport of SOAP messages.
class SOAPonProtocol {
public:
    // Virtual, so that deleting through this base runs the derived destructor.
    virtual ~SOAPonProtocol() = default;
    virtual std::string getSendableResponse(std::string const& body, bool fault) = 0;
    virtual std::string send(std::string const& path, SOAPEncoder& encoder, SOAPMethod& method) = 0;
    virtual bool getMethodDetails(std::string const& message, std::string& path, std::string& methodName,
                                  SOAPElement& envelope) = 0;
};

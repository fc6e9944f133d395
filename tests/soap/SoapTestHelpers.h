/*
 * Supplies the canned method, transport settings and XML replies that SOAP tests share. The
 * builders nest: the elevation reply and the fault reply each wrap their own markup with the SOAP
 * 1.2 envelope builder, so every reply has the same prolog and the same soap prefix.
 */
#pragma once

#include "soap/SOAPEncoder.h"
#include "soap/SOAPMethod.h"
#include "soap/SOAPTransportSettings.h"

#include <string>

namespace soaptest {

// A plain method: GetTime with one int argument.
class GetTimeMethod : public SOAPMethod {
public:
    explicit GetTimeMethod(bool generic = false) : _generic(generic) {}
    std::string endpoint() const override { return "localhost"; }
    std::string methodName() const override { return "GetTime"; }
    bool encode(SOAPEncoder& encoder) override
    {
        encoder.encodeArgument("zone", 2);
        return true;
    }
    bool isGeneric() const override { return _generic; }

private:
    bool _generic;
};

// Short time-outs and pauses, so failing peers are noticed quickly.
inline SOAPTransportSettings quickSettings()
{
    // Settings not assigned here keep the defaults of SOAPTransportSettings.
    SOAPTransportSettings settings;
    settings.connectTimeoutMilliseconds = 2000;
    settings.receiveTimeoutMilliseconds = 300;
    settings.sendTimeoutMilliseconds = 300;
    settings.emptyReadPauseMilliseconds = 1;
    settings.emptyReadLimit = 3;
    return settings;
}

inline std::string const kSoap11Uri = "http://schemas.xmlsoap.org/soap/envelope/";

// The body is inserted as it stands, so it must be well-formed markup; text with < or & has to be
// escaped by the caller.
inline std::string soap12Envelope(std::string const& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}

inline std::string elevationsResponse(std::string const& values)
{
    return soap12Envelope("<GetElevationsResponse xmlns=\"http://altivan.harrowfen.com/Altivan\"><GetElevationsResult>" +
                          values + "</GetElevationsResult></GetElevationsResponse>");
}

// The code needs the soap prefix that the envelope declares, as in "soap:Receiver", because it is
// written unchanged into the Value element.
inline std::string soap12Fault(std::string const& code, std::string const& text)
{
    return soap12Envelope("<soap:Fault><soap:Code><soap:Value>" + code +
                          "</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"en\">" + text +
                          "</soap:Text></soap:Reason><soap:Detail /></soap:Fault>");
}

} // namespace soaptest

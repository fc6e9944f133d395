/*
 * Carries one call from argument markup to raw reply. The markup and the SOAP action are kept in
 * members because the transport receives this object and encode() is given only the encoder.
 * Encoder and transport are made anew for each call.
 */
#include "soap/VXAltivan.h"

#include "soap/SOAPonHTTP.h"
#include "soap/VXAltivanSOAPEncoder.h"

using VXGetElevationsMethod = VXAltivan::SOAPMethodTable::VXGetElevationsMethod;

VXGetElevationsMethod::VXGetElevationsMethod(VXAltivanSettings const& settings)
    : _host(settings.host), _port(settings.port), _serviceNamespace(settings.serviceNamespace),
      _transport(settings.transport)
{
}

bool VXGetElevationsMethod::encode(SOAPEncoder& encoder)
{
    encoder.encodeArgument(_body);
    return true;
}

std::string VXGetElevationsMethod::getElevations(std::string const& body)
{
    // Set before sending, since methodName() returns this member.
    _soapAction = _serviceNamespace + "/GetElevations";
    return send(body);
}

std::string VXGetElevationsMethod::send(std::string const& body)
{
    _body = body;
    VXAltivanSOAPEncoder encoder(_serviceNamespace);
    SOAPonHTTP transport(_transport);
    // A host that is refused ends the call with a client fault and an empty reply.
    if (!transport.setHostAndPort(_host, _port)) {
        setFailed();
        getFault()->setSpecificFault("invalid_host", SOAPFault::Client);
        getFault()->faultString() = "The elevation service's host " + _host + " could not be found.";
        return std::string();
    }
    return transport.send(_requestPath, encoder, *this);
}

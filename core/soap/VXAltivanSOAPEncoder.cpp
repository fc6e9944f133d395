/*
 * Builds the opening envelope tag from the fixed SOAP and schema namespaces and the given service
 * namespace, which is bound to the ns1 prefix used by the request's elements.
 */
#include "soap/VXAltivanSOAPEncoder.h"

#include "soap/SOAPNamespaces.h"

#include <utility>

VXAltivanSOAPEncoder::VXAltivanSOAPEncoder(std::string serviceNamespace)
    : _serviceNamespace(std::move(serviceNamespace))
{
}

std::string VXAltivanSOAPEncoder::envelopeOpen()
{
    return std::string("<SOAP-ENV:Envelope") + " xmlns:SOAP-ENV=\"" + soapns::kSoap12Envelope + "\"" +
           " xmlns:SOAP-ENC=\"" + soapns::kSoap12Encoding + "\"" + " xmlns:xsi=\"" + soapns::kSchemaInstance2001 +
           "\"" + " xmlns:xsd=\"" + soapns::kSchema2001 + "\"" + " xmlns:ns1=\"" + _serviceNamespace + "\">";
}

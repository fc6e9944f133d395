#pragma once

#include "soap/SOAPEncoder.h"

#include <string>

// The elevation service's envelope: SOAP 1.2 with the service namespace as ns1, on one line.
class VXAltivanSOAPEncoder : public SOAPEncoder {
public:
    explicit VXAltivanSOAPEncoder(std::string serviceNamespace);
    std::string envelopeOpen() override;

private:
    std::string _serviceNamespace;
};

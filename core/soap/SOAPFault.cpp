/*
 * Stores a fault's class and specific name together and joins them into the code text.
 */
#include "soap/SOAPFault.h"

SOAPFault::~SOAPFault() = default;

void SOAPFault::setSpecificFault(std::string const& specificFault, FaultCode code)
{
    _specificFault = specificFault;
    _faultCode = code;
}

std::string SOAPFault::getFaultCode() const
{
    std::string text;
    switch (_faultCode) {
    case Client:
        text = "Client";
        break;
    case Server:
        text = "Server";
        break;
    case MustUnderstand:
        text = "MustUnderstand";
        break;
    case VersionMismatch:
        text = "VersionMismatch";
        break;
    }
    // Server with "NotImplemented" gives "Server.NotImplemented"; without a specific name no dot
    // is added.
    if (!_specificFault.empty())
        text += "." + _specificFault;
    return text;
}

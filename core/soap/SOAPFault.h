#pragma once

#include "soap/SOAPElement.h"

#include <cstdint>
#include <string>

// The code and texts of a failed message or call.
class SOAPFault : public SOAPElement {
public:
    enum FaultCode : int32_t { Client = 0, Server = 1, MustUnderstand = 2, VersionMismatch = 3 };

    SOAPFault() = default;
    ~SOAPFault() override;

    void setFaultCode(FaultCode code) { _faultCode = code; }
    void setSpecificFault(std::string const& specificFault, FaultCode code);
    FaultCode faultCode() const { return _faultCode; }
    std::string const& specificFault() const { return _specificFault; }

    // "Client", "Server", "MustUnderstand" or "VersionMismatch", then "." and the specific fault
    // when there is one.
    std::string getFaultCode() const;

    std::string& faultString() { return _faultString; }
    std::string& faultActor() { return _faultActor; }
    std::string& detail() { return _detail; }
    std::string const& faultString() const { return _faultString; }
    std::string const& faultActor() const { return _faultActor; }
    std::string const& detail() const { return _detail; }

private:
    // A fault nobody classified is blamed on the message.
    FaultCode _faultCode = Client;
    std::string _specificFault;
    std::string _faultString;
    std::string _faultActor;
    std::string _detail;
};

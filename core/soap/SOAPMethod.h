#pragma once

#include "soap/SOAPElement.h"
#include "soap/SOAPFault.h"

#include <memory>
#include <string>

class SOAPEncoder;

// One SOAP operation. A subclass names it and its endpoint and writes its arguments; the base
// keeps the outcome and the fault, finds the method element of a parsed envelope and checks
// header entries marked mustUnderstand.
class SOAPMethod {
public:
    SOAPMethod();
    SOAPMethod(SOAPMethod const&) = delete;
    SOAPMethod& operator=(SOAPMethod const&) = delete;
    virtual ~SOAPMethod();

    // The server's host name, written into the Host header.
    virtual std::string endpoint() const = 0;
    // The operation's name: the method element's name and the SOAP action.
    virtual std::string methodName() const = 0;
    // Copies the one element of the envelope's body into method.
    virtual bool extractMethod(SOAPElement& envelope, SOAPElement& method);
    virtual std::string methodNameAttributes() const;
    virtual bool encode(SOAPEncoder& encoder) = 0;
    // Serving subclasses override it; the base has nothing to run and reports a Server fault.
    virtual bool execute(SOAPElement& method);
    virtual SOAPFault* getFault() const;
    // A generic method has no method element of its own around its arguments.
    virtual bool isGeneric() const;
    virtual bool mustIUnderstand(SOAPElement& envelope);

    // Replaces the fault by a new, empty one (code Client) and marks the method failed.
    void setFailed();
    bool succeeded() const { return _succeeded; }
    void unkownMethodFault(SOAPElement method);
    void wrongNumberArgumentsFault(SOAPElement method, char const* expected);
    bool ImustUnderstand(SOAPElement envelope);

private:
    bool _succeeded = true;
    std::unique_ptr<SOAPFault> _fault;
};

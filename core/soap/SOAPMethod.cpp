/*
 * Provides the default behaviour of an operation on the receiving side: checking the header,
 * copying the method element out of the body and describing failures. Failures are recorded
 * through setFailed, which creates the fault that the following lines fill in, and callers then
 * read it through getFault. The boolean results tell whether to go on, not why something failed.
 */
#include "soap/SOAPMethod.h"

#include "soap/SOAPNamespaces.h"

#include <string>

SOAPMethod::SOAPMethod() = default;

SOAPMethod::~SOAPMethod() = default;

std::string SOAPMethod::methodNameAttributes() const
{
    // The trailing space separates this from anything added after it inside the opening tag.
    return std::string("SOAP-ENV:encodingStyle=\"") + soapns::kSoap11Encoding + "\" ";
}

bool SOAPMethod::isGeneric() const
{
    return false;
}

SOAPFault* SOAPMethod::getFault() const
{
    // Null until the first failure. The method keeps ownership, and the next setFailed destroys
    // the object returned here.
    return _fault.get();
}

void SOAPMethod::setFailed()
{
    // Must run before any access through _fault, which starts out null. Nothing sets _succeeded
    // back to true, so a failed object stays failed.
    _fault = std::make_unique<SOAPFault>();
    _succeeded = false;
}

bool SOAPMethod::execute(SOAPElement& /*method*/)
{
    setFailed();
    _fault->setSpecificFault("NotImplemented", SOAPFault::Server);
    _fault->faultString() = "This method cannot be executed here.";
    return false;
}

bool SOAPMethod::mustIUnderstand(SOAPElement& envelope)
{
    SOAPElement* header = nullptr;
    // The query has no prefix, so a Header under any prefix is found.
    if (!envelope.getElement("Header", &header))
        return false;
    bool mustUnderstand = false;
    for (int64_t i = 0; i < header->numElements() && !mustUnderstand; ++i) {
        SOAPAttribute attribute;
        // Only the exact value "1" counts, and only on direct children of the header; "true" is
        // not recognised.
        if (header->elementAt(i)->getAttribute("mustUnderstand", attribute) && attribute.value() == "1")
            mustUnderstand = true;
    }
    if (mustUnderstand) {
        setFailed();
        _fault->setFaultCode(SOAPFault::MustUnderstand);
        _fault->faultString() = "This object does not understand any mustUnderstand header entries.";
    }
    return mustUnderstand;
}

bool SOAPMethod::extractMethod(SOAPElement& envelope, SOAPElement& method)
{
    if (mustIUnderstand(envelope)) {
        // An override of mustIUnderstand may return true without creating a fault, and the next
        // line needs one.
        setFailed();
        _fault->setFaultCode(SOAPFault::MustUnderstand);
        return false;
    }
    SOAPElement* body = nullptr;
    if (!envelope.getElement("Body", &body)) {
        setFailed();
        _fault->setFaultCode(SOAPFault::Client);
        _fault->faultString() = "NoBody";
        _fault->detail() = "The SOAP message is missing a Body Element";
        return false;
    }
    // Exactly one child is required; an empty body and a body with two elements both end in the
    // NoMethod fault.
    if (body->numElements() == 1) {
        // Deep copy, so the method element stays valid after the envelope is destroyed.
        method = *body->elementAt(0);
        return true;
    }
    setFailed();
    _fault->setFaultCode(SOAPFault::Client);
    _fault->faultString() = "NoMethod";
    _fault->detail() = "The SOAP message is missing a Method Element";
    return false;
}

void SOAPMethod::unkownMethodFault(SOAPElement method)
{
    setFailed();
    _fault->setSpecificFault("MethodName", SOAPFault::Client);
    _fault->faultString() = "Invalid method name.";
    _fault->detail() = "The fault occurred because the requsted method is unkown " + method.accessorName() + ".";
}

void SOAPMethod::wrongNumberArgumentsFault(SOAPElement method, char const* expected)
{
    setFailed();
    _fault->setSpecificFault("InvalidArgumentCount", SOAPFault::Client);
    _fault->faultString() = "Invalid number of arugments.";
    // The received count is the number of direct children of the method element. A null expected
    // text is written as empty, since building a std::string from null is undefined.
    _fault->detail() = "The fault occurred because the " + method.accessorName() + " " + "method expected " +
                       std::string(expected ? expected : "") + " argument(s) but received " +
                       std::to_string(method.numElements()) + " arguments.";
}

bool SOAPMethod::ImustUnderstand(SOAPElement envelope)
{
    if (!mustIUnderstand(envelope))
        return false;
    // Replaces the fault set by the base check, so the code becomes "Client.MustUnderstand".
    setFailed();
    _fault->setSpecificFault("MustUnderstand", SOAPFault::Client);
    _fault->faultString() = "not understanding";
    _fault->detail() = "The fault occurred because the requsted method is unkown" + envelope.accessorName() + ".";
    return true;
}

/*
 * Declares one class that combines message assembly, argument writers and markup pieces around a
 * single shared buffer. A message operation lets the method write its arguments into that buffer,
 * wraps them in markup and then stores the finished text in the same place. One encoder therefore
 * handles one message at a time: starting another from inside a method's encode would overwrite
 * the arguments gathered so far.
 */
#pragma once

#include "soap/SOAPFault.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// A forward declaration is enough, as the class is only used by reference here.
class SOAPMethod;

// Writes SOAP 1.1 calls, responses and faults as text. Every piece of markup comes from a
// virtual operation, so a subclass can replace one piece and keep the rest. Names and values
// are written as given, without escaping.
class SOAPEncoder {
public:
    SOAPEncoder();
    SOAPEncoder(SOAPEncoder const&) = delete;
    SOAPEncoder& operator=(SOAPEncoder const&) = delete;
    virtual ~SOAPEncoder();

    virtual std::string encodeMethodCall(SOAPMethod& method);
    virtual std::string encodeMethodResponse(SOAPMethod& method);

    // Argument writers: each appends its fragment to the buffer and returns it.
    virtual std::string encodeArgument(std::string const& text);
    // A subclass that overrides one encodeArgument hides the other overloads from calls made on
    // the subclass type, unless it adds a using declaration.
    virtual std::string encodeArgument(std::string const& name, std::string const& value);
    // A literal is a string, not a bool.
    std::string encodeArgument(std::string const& name, char const* value) { return encodeArgument(name, std::string(value)); }
    virtual std::string encodeArgument(std::string const& name, int value);
    // There is no overload for long, so passing one is ambiguous; cast it to int or long long
    // first.
    virtual std::string encodeArgument(std::string const& name, long long value);
    virtual std::string encodeArgument(std::string const& name, short value);
    virtual std::string encodeArgument(std::string const& name, char value);
    virtual std::string encodeArgument(std::string const& name, unsigned int value);
    virtual std::string encodeArgument(std::string const& name, unsigned long long value);
    virtual std::string encodeArgument(std::string const& name, unsigned short value);
    virtual std::string encodeArgument(std::string const& name, unsigned char value);
    virtual std::string encodeArgument(std::string const& name, float value);
    virtual std::string encodeArgument(std::string const& name, double value);
    virtual std::string encodeArgument(std::string const& name, bool value);
    // The vector is only read, but the non-const reference means that a temporary cannot be
    // passed.
    virtual std::string encodeArgument(std::string const& name, std::vector<long>& values);
    virtual std::string encodeArgument(std::string const& name, std::vector<std::string>& values);
    virtual std::string encodeBase64(std::string const& name, unsigned char const* bytes, uint64_t count);

    // encodeFaultContent takes its code text from SOAPFault::getFaultCode, so overriding these
    // four does not change what it writes.
    virtual std::string clientFaultClass();
    virtual std::string serverFaultClass();
    virtual std::string versionMismatchFaultClass();
    virtual std::string mustUnderstandFaultClass();

    virtual std::string addBeginTag(std::string const& name);
    virtual std::string addEndTag(std::string const& name);

    virtual std::string encodeFault(SOAPFault& fault);
    virtual void encodeFaultContent(SOAPFault& fault, std::ostringstream& stream);
    virtual std::string encodeMethodResonseContents(SOAPMethod& method);
    // Relies on the response flag, which encodeMethodCall and encodeMethodResponse set first;
    // called directly, it uses the last value.
    virtual std::string encodeMethod(SOAPMethod& method);

    virtual std::string envelopeOpen();
    virtual std::string envelopeClose();
    virtual std::string headerOpen();
    virtual std::string headerContents();
    virtual std::string headerClose();
    virtual std::string bodyOpen();
    virtual std::string bodyClose();
    virtual std::string faultOpen();
    virtual std::string faultClose();
    virtual std::string faultcodeOpen();
    virtual std::string faultcodeClose();
    virtual std::string faultstringOpen();
    virtual std::string faultstringClose();
    virtual std::string faultactorOpen();
    virtual std::string faultactorClose();
    virtual std::string faultdetailOpen();
    virtual std::string faultdetailClose();

    bool isEncodingResponse() const { return _encodingResponse; }
    // The reference shows the live buffer, so it changes with the next write; copy it to keep a
    // message.
    std::string const& buffer() const { return _buffer; }

private:
    // Shared by the scalar writers; type is the full prefixed name, such as "xsd:int".
    std::string typedArgument(std::string const& name, char const* type, std::string const& value);
    void writeMethodElement(std::ostringstream& stream, SOAPMethod& method, std::string const& name);

    bool _encodingResponse = false;
    std::string _buffer;
};

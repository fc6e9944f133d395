/*
 * Assembles complete messages from the virtual markup pieces. For a call or response, encodeMethod
 * writes the envelope, an optional header and the body, and the method's encode calls back into
 * the argument writers, which collect text in _buffer. Every message operation ends by storing its
 * result in _buffer as well, so buffer() gives the latest one.
 */
#include "soap/SOAPEncoder.h"

#include "soap/SOAPMethod.h"

SOAPEncoder::SOAPEncoder() = default;

SOAPEncoder::~SOAPEncoder() = default;

std::string SOAPEncoder::encodeMethodCall(SOAPMethod& method)
{
    // Set before encoding starts, because encodeMethod picks the element name by it and the method
    // can query it through isEncodingResponse().
    _encodingResponse = false;
    return encodeMethod(method);
}

std::string SOAPEncoder::encodeMethodResponse(SOAPMethod& method)
{
    _encodingResponse = true;
    return encodeMethod(method);
}

void SOAPEncoder::writeMethodElement(std::ostringstream& stream, SOAPMethod& method, std::string const& name)
{
    bool const generic = method.isGeneric();
    if (!generic)
        stream << '<' << name << ' ' << method.methodNameAttributes() << ">\n";
    // The argument writers append, so text left from an earlier message would otherwise end up in
    // this one.
    _buffer.clear();
    method.encode(*this);
    stream << _buffer;
    if (!generic)
        stream << "</" << name << ">\n";
}

std::string SOAPEncoder::encodeMethod(SOAPMethod& method)
{
    std::string const header = headerContents();
    std::string name = method.methodName();
    std::ostringstream stream;
    stream << envelopeOpen();
    // A method named "Add" is answered in an element named "AddResponse".
    if (_encodingResponse)
        name += "Response";
    // With empty header contents, the header tags are left out too.
    if (!header.empty())
        stream << headerOpen() << header << headerClose();
    stream << bodyOpen();
    writeMethodElement(stream, method, name);
    stream << bodyClose() << envelopeClose();
    _buffer = stream.str();
    return _buffer;
}

std::string SOAPEncoder::encodeMethodResonseContents(SOAPMethod& method)
{
    std::ostringstream stream;
    writeMethodElement(stream, method, method.methodName() + "Response");
    _buffer = stream.str();
    return _buffer;
}

std::string SOAPEncoder::encodeFault(SOAPFault& fault)
{
    std::ostringstream stream;
    stream << envelopeOpen() << bodyOpen();
    encodeFaultContent(fault, stream);
    stream << bodyClose() << envelopeClose();
    _buffer = stream.str();
    return _buffer;
}

void SOAPEncoder::encodeFaultContent(SOAPFault& fault, std::ostringstream& stream)
{
    stream << faultOpen();
    stream << faultcodeOpen() << fault.getFaultCode() << faultcodeClose() << '\n';
    stream << faultstringOpen() << fault.faultString() << faultstringClose() << '\n';
    // Actor and detail are optional and get no element when empty; code and string are written in
    // every case.
    if (!fault.faultActor().empty())
        stream << faultactorOpen() << fault.faultActor() << faultactorClose() << '\n';
    if (!fault.detail().empty())
        stream << faultdetailOpen() << fault.detail() << faultdetailClose() << '\n';
    stream << faultClose();
}

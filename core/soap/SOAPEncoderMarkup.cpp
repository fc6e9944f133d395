/*
 * Supplies the default text of every markup piece used to assemble messages. The pieces hold no
 * state and do not touch the buffer; the message operations join them in order. Opening and
 * closing pieces are separate virtual functions, so a subclass that renames an element must
 * override both.
 */
#include "soap/SOAPEncoder.h"

#include "soap/SOAPNamespaces.h"

// Declares the SOAP-ENV, xsd and xsi prefixes that the other pieces and the typed arguments use.
// An override must keep declaring them or replace those users too.
std::string SOAPEncoder::envelopeOpen()
{
    // Starting from a std::string makes each + join text; two character literals cannot be added.
    return std::string("<SOAP-ENV:Envelope\n") + " xmlns:SOAP-ENV=\"" + soapns::kSoap11Envelope + "\"\n" +
           " xmlns:xsd=\"" + soapns::kSchema1999 + "\"\n" + " xmlns:xsi=\"" + soapns::kSchemaInstance1999 + "\"\n" +
           " SOAP-ENV:encodingStyle=\"" + soapns::kSoap11Encoding + "\">\n";
}

std::string SOAPEncoder::envelopeClose() { return "</SOAP-ENV:Envelope>"; }
std::string SOAPEncoder::headerOpen() { return "<SOAP-ENV:Header>"; }
// Empty by default, which makes encodeMethod skip the header; override this to send one.
std::string SOAPEncoder::headerContents() { return std::string(); }
std::string SOAPEncoder::headerClose() { return "</SOAP-ENV:Header>"; }
std::string SOAPEncoder::bodyOpen() { return "<SOAP-ENV:Body>"; }
std::string SOAPEncoder::bodyClose() { return "</SOAP-ENV:Body>"; }
std::string SOAPEncoder::faultOpen() { return "<SOAP-ENV:Fault>"; }
std::string SOAPEncoder::faultClose() { return "</SOAP-ENV:Fault>"; }
std::string SOAPEncoder::faultcodeOpen() { return "<SOAP-ENV:faultcode>"; }
std::string SOAPEncoder::faultcodeClose() { return "</SOAP-ENV:faultcode>"; }
std::string SOAPEncoder::faultstringOpen() { return "<SOAP-ENV:faultstring>"; }
std::string SOAPEncoder::faultstringClose() { return "</SOAP-ENV:faultstring>"; }
std::string SOAPEncoder::faultactorOpen() { return "<SOAP-ENV:faultactor>"; }
std::string SOAPEncoder::faultactorClose() { return "</SOAP-ENV:faultactor>"; }
std::string SOAPEncoder::faultdetailOpen() { return "<SOAP-ENV:detail>"; }
std::string SOAPEncoder::faultdetailClose() { return "</SOAP-ENV:detail>"; }
std::string SOAPEncoder::clientFaultClass() { return "Client"; }
std::string SOAPEncoder::serverFaultClass() { return "Server"; }
std::string SOAPEncoder::versionMismatchFaultClass() { return "VersionMismatch"; }
std::string SOAPEncoder::mustUnderstandFaultClass() { return "MustUnderstand"; }

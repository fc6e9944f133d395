/*
 * Holds the URIs as inline constexpr arrays, so one definition is shared by the sources that
 * include them; the parser compares the SOAP 1.1 envelope URI with a message's declarations.
 */
#pragma once

// Namespace URIs of the SOAP messages written and read here.
namespace soapns {

// Compared for exact equality, so the closing slash counts: a declaration without it ends in a
// VersionMismatch fault.
inline constexpr char kSoap11Envelope[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kSoap11Encoding[] = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr char kSchema1999[] = "http://www.w3.org/1999/XMLSchema";
inline constexpr char kSchemaInstance1999[] = "http://www.w3.org/1999/XMLSchema-instance";
inline constexpr char kSoap12Envelope[] = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr char kSoap12Encoding[] = "http://www.w3.org/2003/05/soap-encoding";
inline constexpr char kSchema2001[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char kSchemaInstance2001[] = "http://www.w3.org/2001/XMLSchema-instance";

} // namespace soapns

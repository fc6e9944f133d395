/*
 * Turns three plain strings into the markup of one GetElevations call and cuts the result text out
 * of the reply. The request is put together here, handed to the method object in the table, and
 * its raw reply is searched for the result tag. Faults are kept on that method object, which is
 * why getFault() reads from there.
 */
#include "soap/VXAltivan.h"

#include "soap/SocketLayer.h"

namespace {

char const kResultTag[] = "GetElevationsResult";
char const kBodyBegin[] = "<ns1:GetElevations><ns1:username>";
char const kBodyPassword[] = "</ns1:username><ns1:password>";
char const kBodyPolyline[] = "</ns1:password><ns1:latLngPolyline>";
char const kBodyEnd[] = "</ns1:latLngPolyline></ns1:GetElevations>";

} // namespace

VXAltivan::VXAltivan(VXAltivanSettings const& settings) : _methodTable(std::make_unique<SOAPMethodTable>(settings))
{
    initSocketLayer();
}

VXAltivan::~VXAltivan()
{
    closeSocketLayer();
}

// Works in one pass over the input, so the entities it writes are not escaped again: "a<b" becomes
// "a&lt;b", and an input of "&lt;" becomes "&amp;lt;".
std::string VXAltivan::escapeXML(std::string const& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string VXAltivan::getElevations(std::string const& userName, std::string const& password,
                                     std::string const& latLngPolyline)
{
    if (userName.empty() || password.empty() || latLngPolyline.empty())
        return std::string();
    // Built by concatenation: the values may hold "%" and may be long.
    std::string const body = kBodyBegin + escapeXML(userName) + kBodyPassword + escapeXML(password) + kBodyPolyline +
                             escapeXML(latLngPolyline) + kBodyEnd;
    auto& method = _methodTable->getElevationsMethod;
    std::string const reply = method.getElevations(body);
    // Leaves before the NoResult fault below, so a fault recorded while sending is not
    // overwritten.
    if (reply.empty())
        return std::string();
    std::string result = getValueForTag(reply, kResultTag);
    if (result.empty()) {
        method.setFailed();
        method.getFault()->setSpecificFault("NoResult", SOAPFault::Server);
        method.getFault()->faultString() = "The reply holds no elevations.";
    }
    return result;
}

SOAPFault const* VXAltivan::getFault() const
{
    return _methodTable->getElevationsMethod.getFault();
}

// A plain text search, so an opening tag with attributes does not match. With "<a>12</a>" and tag
// "a", the text starts at 3, the closing tag is found at 5, and substr(3, 2) gives "12".
std::string VXAltivan::getValueForTag(std::string const& text, std::string const& tag)
{
    std::string const open = "<" + tag + ">";
    size_t const found = text.find(open);
    if (found == std::string::npos)
        return std::string();
    size_t const start = found + open.size();
    size_t const close = text.find("</" + tag + ">", start);
    if (close == std::string::npos)
        return std::string();
    return text.substr(start, close - start);
}

/*
 * Reads one HTTP reply and turns it into either its body or a fault on the method. readReply
 * gathers bytes until the framing, an end tag or a run of empty reads says that the reply is over.
 * interpretReply then parses the whole text afresh and makes the final decision, with
 * reportFaultReply looking for a SOAP fault in the body. Failures return an empty string, but so
 * does a successful reply with an empty body, so the method's fault is what tells them apart.
 */
#include "soap/SOAPonHTTP.h"

#include "soap/ConnectableSocket.h"
#include "soap/HTTPReply.h"
#include "soap/NetworkException.h"
#include "soap/SOAPMethod.h"
#include "soap/SOAPParser.h"

#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr size_t kReadChunk = 10000;
constexpr size_t kMaxReasonLength = 200;

bool endsWith(std::string const& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void fail(SOAPMethod& method, char const* specificFault, std::string const& text)
{
    // Has to come first, because the next lines dereference the method's fault.
    method.setFailed();
    method.getFault()->setSpecificFault(specificFault, SOAPFault::Server);
    method.getFault()->faultString() = text;
}

// The peer's reason phrase, printable and of bounded length.
std::string printable(std::string const& text)
{
    std::string result;
    for (char c : text) {
        if (result.size() >= kMaxReasonLength)
            break;
        // The cast keeps bytes from 0x80 up out of the comparison where char is signed and they
        // would be negative. Control characters and DEL become '?'.
        result += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    return result;
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The position of the first start tag whose local name is name, whatever its prefix; npos
// when there is none.
size_t findElementStart(std::string const& text, std::string_view name)
{
    size_t position = 0;
    while ((position = text.find('<', position)) != std::string::npos) {
        // For an end tag the scan stops at once on the slash, leaving an empty name that matches
        // nothing. For a start tag SOAP-ENV:Body the part after the colon is compared.
        size_t end = position + 1;
        while (end < text.size() && !isWhiteSpace(text[end]) && text[end] != '>' && text[end] != '/' &&
               text[end] != '<')
            ++end;
        std::string_view qualified(text.data() + position + 1, end - position - 1);
        size_t const colon = qualified.find(':');
        if ((colon == std::string_view::npos ? qualified : qualified.substr(colon + 1)) == name)
            return position;
        ++position;
    }
    return std::string::npos;
}

std::string childValue(SOAPElement const& parent, char const* name)
{
    SOAPElement* child = nullptr;
    // A missing child and an empty one both give an empty string, which reportFaultReply takes as
    // the cue to try the SOAP 1.2 name.
    return parent.getElement(name, &child) ? child->value() : std::string();
}

std::string grandchildValue(SOAPElement const& parent, char const* name, char const* inner)
{
    SOAPElement* child = nullptr;
    return parent.getElement(name, &child) ? childValue(*child, inner) : std::string();
}

SOAPFault::FaultCode codeFromText(std::string const& text)
{
    // Searches within the text because codes usually carry a prefix, as in "SOAP-ENV:Client".
    // Sender is the SOAP 1.2 counterpart of Client; anything unknown, an empty text included,
    // counts as Server.
    if (text.find("VersionMismatch") != std::string::npos)
        return SOAPFault::VersionMismatch;
    if (text.find("MustUnderstand") != std::string::npos)
        return SOAPFault::MustUnderstand;
    if (text.find("Client") != std::string::npos || text.find("Sender") != std::string::npos)
        return SOAPFault::Client;
    return SOAPFault::Server;
}

} // namespace

std::string SOAPonHTTP::readReply(ConnectableSocket& socket, SOAPMethod& method)
{
    std::vector<char> buffer(kReadChunk + 1, 0);
    std::string reply;
    HTTPReply framing;
    bool headersKnown = false;
    int emptyReads = 0;
    for (;;) {
        long count = -1;
        try {
            count = socket.read(buffer.data(), kReadChunk);
        } catch (NetworkException const& exception) {
            // A read that throws, on a time-out for instance, drops what has arrived so far and
            // becomes the method's fault.
            fail(method, NetworkException::getErrorSymbol(exception.getErrorCode()), exception.what());
            return std::string();
        }
        if (count < 0) {
            fail(method, "read_failed", NetworkException::getErrorDescription(NetworkException::read_failed));
            return std::string();
        }
        // With the default settings 20 empty reads in a row, each followed by 100 ms, end the loop
        // after about two seconds. What has arrived is still interpreted, since a reply without a
        // length ends when the peer closes.
        if (count == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(_settings.emptyReadPauseMilliseconds));
            if (++emptyReads >= _settings.emptyReadLimit)
                break;
            continue;
        }
        // Only empty reads in a row count towards the limit.
        emptyReads = 0;
        size_t const size = static_cast<size_t>(count);
        // Written as a subtraction so that the sum cannot overflow, with the first test keeping
        // the subtraction from wrapping. With a limit of 100, 50 bytes held and 60 new ones, 50 is
        // more than 40 and the reply is refused.
        if (size > _settings.maxReplyBytes || reply.size() > _settings.maxReplyBytes - size) {
            fail(method, "ReplyTooLarge",
                 "The reply is longer than " + std::to_string(_settings.maxReplyBytes) + " bytes.");
            return std::string();
        }
        reply.append(buffer.data(), size);
        std::string_view const chunk(buffer.data(), size);

        if (!headersKnown) {
            // The blank line may be split between two reads, and at most three of its four bytes
            // can be old. With 300 bytes held before this read, the search starts at 297.
            size_t const from = reply.size() - size >= 3 ? reply.size() - size - 3 : 0;
            if (reply.find("\r\n\r\n", from) == std::string::npos && reply.find("\n\n", from) == std::string::npos)
                continue;
            HTTPReply::State const state = framing.parse(reply);
            // The loop just stops here; interpretReply meets the same state and sets the fault.
            if (state == HTTPReply::State::invalid)
                break;
            headersKnown = true;
            // An unframed reply goes on to the checks below even when it parses as complete,
            // because more of its body may still follow.
            if (state == HTTPReply::State::complete && framing.isFramed())
                break;
        }
        if (framing.isChunked()) {
            // The cheap look at the ending avoids parsing the whole reply after each read. Body
            // data can end in the same bytes by chance, so the parse has the last word.
            if ((endsWith(reply, "0\r\n\r\n") || endsWith(reply, "0\n\n")) &&
                framing.parse(reply) != HTTPReply::State::incomplete)
                break;
        } else if (framing.hasContentLength()) {
            // With headers ending at 200 and a length of 500, reading stops once 700 bytes are
            // held.
            if (reply.size() - framing.headerEnd() >= framing.contentLength())
                break;
        } else if (chunk.find("</SOAP-ENV:Envelope>") != std::string_view::npos ||
                   chunk.find("</soap:Envelope>") != std::string_view::npos) {
            // With neither chunks nor a length, the envelope's end tag within this read saves
            // waiting. If it is not seen, the empty reads end the loop.
            break;
        }
    }
    return interpretReply(reply, method);
}

std::string SOAPonHTTP::interpretReply(std::string const& reply, SOAPMethod& method)
{
    if (reply.empty()) {
        fail(method, "NoReply", "The server closed the connection without a reply.");
        return std::string();
    }
    HTTPReply parsed;
    switch (parsed.parse(reply)) {
    case HTTPReply::State::invalid:
        fail(method, "InvalidReply", "The reply is not a well-formed HTTP reply.");
        return std::string();
    case HTTPReply::State::incomplete:
        // Without this case a reply cut short would pass for a whole one.
        fail(method, "IncompleteReply", "The reply ended before it was complete.");
        return std::string();
    case HTTPReply::State::complete:
        break;
    }
    // Comes before the status check, because SOAP faults usually arrive with status 500 and would
    // otherwise be reported as a bare HTTP status.
    if (reportFaultReply(parsed.body(), method))
        return std::string();
    if (!parsed.isSuccess()) {
        fail(method, "HTTPStatus",
             "HTTP status " + std::to_string(parsed.statusCode()) + " " + printable(parsed.reason()));
        return std::string();
    }
    return parsed.body();
}

bool SOAPonHTTP::reportFaultReply(std::string const& body, SOAPMethod& method)
{
    // Parsing starts at Body rather than Envelope, so the parser's check for the SOAP 1.1 envelope
    // does not run and SOAP 1.2 faults can be read too.
    size_t const start = findElementStart(body, "Body");
    if (start == std::string::npos)
        return false;
    SOAPParser parser;
    SOAPElement element;
    int64_t position = static_cast<int64_t>(start);
    // A body that does not parse is not taken for a fault; interpretReply goes on with the status.
    if (!parser.parseMessage(body, element, position))
        return false;
    SOAPElement* fault = nullptr;
    if (!element.getElement("Fault", &fault))
        return false;
    // SOAP 1.1 names its parts faultcode, faultstring and detail; SOAP 1.2 Code/Value,
    // Reason/Text and Detail.
    std::string code = childValue(*fault, "faultcode");
    if (code.empty())
        code = grandchildValue(*fault, "Code", "Value");
    std::string text = childValue(*fault, "faultstring");
    if (text.empty())
        text = grandchildValue(*fault, "Reason", "Text");
    std::string detail = childValue(*fault, "detail");
    if (detail.empty())
        detail = childValue(*fault, "Detail");
    method.setFailed();
    SOAPFault* target = method.getFault();
    target->setFaultCode(codeFromText(code));
    target->faultString() = text;
    target->detail() = detail;
    return true;
}

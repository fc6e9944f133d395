/*
 * Walks the message text by recursive descent and builds a tree of elements. The two-argument
 * parseMessage clears the namespaces, fault and depth, then hands over to the three-argument one,
 * which clamps the position and calls parseElement. Children go back through that same
 * three-argument overload, so depth and namespaces add up across the whole message and are not
 * scoped to an element. A false result comes with a fault in _fault.
 */
#include "soap/SOAPParser.h"

#include "soap/SOAPNamespaces.h"

namespace {

constexpr char g_KszEnvelope[] = "Envelope";

// Keeps the nesting depth of one element read.
class DepthGuard {
public:
    // The count is undone in the destructor, so every early return in parseElement restores it.
    explicit DepthGuard(int& depth) : _depth(depth) { ++_depth; }
    ~DepthGuard() { --_depth; }
    DepthGuard(DepthGuard const&) = delete;
    DepthGuard& operator=(DepthGuard const&) = delete;

private:
    int& _depth;
};

} // namespace

SOAPParser::SOAPParser() = default;

SOAPParser::~SOAPParser() = default;

void SOAPParser::setFailed()
{
    // Replaces any earlier fault, so a pointer taken from getFault before this call is no longer
    // valid.
    _fault = std::make_unique<SOAPFault>();
}

bool SOAPParser::parseMessage(std::string const& message, SOAPElement& root)
{
    _namespacesInUse.clear();
    _fault.reset();
    _depth = 0;
    int64_t position = 0;
    return parseMessage(message, root, position);
}

bool SOAPParser::parseMessage(std::string const& message, SOAPElement& element, int64_t& position)
{
    // A negative position starts at 0 and one past the end is cut to the size, where parseElement
    // reports a missing begin tag.
    size_t at = position < 0 ? 0 : static_cast<size_t>(position);
    if (at > message.size())
        at = message.size();
    bool const result = parseElement(message, element, at);
    position = static_cast<int64_t>(at);
    return result;
}

bool SOAPParser::parseElement(std::string const& message, SOAPElement& element, size_t& position)
{
    DepthGuard const guard(_depth);
    size_t const size = message.size();
    // The guard has already counted this element, so with a limit of 64 the 64th level is read and
    // the 65th is refused.
    if (_depth > kMaxDepth) {
        failTooDeep(position);
        return false;
    }

    position = message.find('<', position);
    if (position == std::string::npos)
        position = size;
    // A comment is stepped over whole, because its text may itself contain '<'. If it is never
    // closed, position becomes size and the check below fails the message.
    if (size - position >= 4 && message.compare(position, 4, "<!--") == 0) {
        size_t const end = message.find("-->", position + 4);
        position = end == std::string::npos ? size : message.find('<', end + 3);
        if (position == std::string::npos)
            position = size;
    }
    if (position >= size) {
        failNoBeginTag();
        return false;
    }

    bool haveStartTag = false;
    bool declaration = false;
    std::string expectedEndTag;
    bool result = true;
    while (result && position < size) {
        size_t const tagStart = position;
        Tag tag;
        extractBeginTag(message, position, tag);
        // Once the start tag is known, another start tag is a child. Position goes back to where
        // that tag began, because the child has to read its own tag.
        if (haveStartTag && !tag.endTag) {
            position = tagStart;
            // The child is handed to its parent before it is parsed, and a failed parse does not
            // take it back.
            auto* child = new SOAPElement;
            element.addElement(child);
            int64_t childPosition = static_cast<int64_t>(position);
            result = parseMessage(message, *child, childPosition);
            position = static_cast<size_t>(childPosition);
        } else if (tag.endTag && haveStartTag) {
            // For an end tag, rest holds the text from the slash up to '>', so prefix and name
            // must both match what was opened.
            if (tag.rest == expectedEndTag)
                return true;
            failEndTag("WrongEndTag", position, expectedEndTag);
            return false;
        } else if (tag.endTag) {
            failEndTag("EmptyEndTag", position, std::string());
            return false;
        } else {
            // Must run before the Envelope check, which needs this tag's own declarations in the
            // map, and before extractAttributes, which would otherwise take the declarations for
            // attributes.
            extractNamespaces(tag.rest);
            if (!tag.prefix.empty())
                element.namespaceName() = tag.prefix;
            element.accessorName() = tag.name;
            if (tag.name == g_KszEnvelope) {
                bool soap11 = false;
                for (auto const& entry : _namespacesInUse)
                    soap11 = soap11 || entry.second == soapns::kSoap11Envelope;
                if (!soap11) {
                    setFailed();
                    _fault->setFaultCode(SOAPFault::VersionMismatch);
                    _fault->faultString() = "Version mismatch found.";
                    return false;
                }
            }
            // Prefix SOAP-ENV and name Body give "/SOAP-ENV:Body"; without a prefix it is "/Body".
            expectedEndTag = "/" + (tag.prefix.empty() ? std::string() : tag.prefix + ":") + tag.name;
            extractAttributes(tag.rest, element);
            if (tag.selfClosing)
                return true;
            haveStartTag = true;
            // After a leading declaration the caller's element is the declaration itself, named
            // xml, and the message's real root becomes its child.
            declaration = tag.declaration;
            result = extractValue(message, element, position);
            // This replaces a fault that a child read inside extractValue has set.
            if (!result)
                failValueExtraction(position);
        }
        // Steps over one character of the text after a value or child; extractBeginTag skips
        // further white space before the tag.
        if (result && position < size && message[position] != '<')
            ++position;
    }
    // The text ended inside the element: a message cut short is not a whole message. Only a
    // leading declaration ("<?xml ...?>") has no end tag of its own.
    if (result && !declaration) {
        failNoBeginTag();
        return false;
    }
    return result;
}

#pragma once

#include "soap/SOAPElement.h"
#include "soap/SOAPFault.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// A small reader of the XML that SOAP messages use: nested elements with prefixed names,
// attributes in either quote, namespace declarations, text values, self-closing tags and one
// comment before an element. Entities are not decoded. A malformed message gives a SOAPFault.
// Nesting deeper than kMaxDepth is refused, so hostile input cannot exhaust the stack.
class SOAPParser {
public:
    static constexpr int kMaxDepth = 64;

    SOAPParser();
    SOAPParser(SOAPParser const&) = delete;
    SOAPParser& operator=(SOAPParser const&) = delete;
    virtual ~SOAPParser();

    // Parses from the start into root (which is not emptied first).
    virtual bool parseMessage(std::string const& message, SOAPElement& root);
    // Reads one element, children included, from position and leaves position behind it.
    virtual bool parseMessage(std::string const& message, SOAPElement& element, int64_t& position);

    SOAPFault* getFault() const { return _fault.get(); }
    std::map<std::string, std::string>& getNamespacesInUse() { return _namespacesInUse; }

protected:
    void setFailed();

private:
    struct Tag {
        std::string rest;
        std::string prefix;
        std::string name;
        bool selfClosing = false;
        bool endTag = false;
        // "<?...": a declaration, which has no end tag.
        bool declaration = false;
    };

    bool parseElement(std::string const& message, SOAPElement& element, size_t& position);
    void extractBeginTag(std::string const& message, size_t& position, Tag& tag);
    void extractNamespaces(std::string& rest);
    void extractAttributes(std::string const& rest, SOAPElement& element);
    bool extractValue(std::string const& message, SOAPElement& element, size_t& position);
    static void splitNSAndAccessor(std::string const& name, std::string& prefix, std::string& accessor);
    static std::string extractQuotedString(std::string const& text, size_t& position);

    void failNoBeginTag();
    void failEndTag(char const* specificFault, size_t position, std::string const& expected);
    void failValueExtraction(size_t position);
    void failTooDeep(size_t position);

    std::map<std::string, std::string> _namespacesInUse;
    std::unique_ptr<SOAPFault> _fault;
    int _depth = 0;
};

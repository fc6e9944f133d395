#pragma once

#include "soap/SOAPAttribute.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Splits "prefix:name" at its first colon; without a colon the prefix is empty. False, with
// both outputs untouched, for the empty text.
bool splitNamespaceAndName(std::string const& qualifiedName, std::string& prefix, std::string& name);

// One element of a SOAP message tree. It owns its children.
class SOAPElement {
public:
    SOAPElement() = default;
    SOAPElement(SOAPElement const& other);
    SOAPElement& operator=(SOAPElement const& other);
    virtual ~SOAPElement();

    std::string& accessorName() { return _accessorName; }
    std::string& namespaceName() { return _namespaceName; }
    std::string& value() { return _value; }
    std::string const& accessorName() const { return _accessorName; }
    std::string const& namespaceName() const { return _namespaceName; }
    std::string const& value() const { return _value; }

    int64_t numElements() const { return static_cast<int64_t>(_elements.size()); }
    int64_t numAttributes() const { return static_cast<int64_t>(_attributes.size()); }
    // Throw std::out_of_range for a position outside the lists.
    SOAPElement* elementAt(int64_t position) const;
    SOAPAttribute& attributeAt(int64_t position);

    // Takes ownership.
    bool addElement(SOAPElement* element);
    bool addAttribute(SOAPAttribute attribute);

    // First direct child (or attribute) whose local name matches; the prefix counts only when
    // the query has one.
    bool getElement(std::string const& name, SOAPElement** element) const;
    bool getAttribute(std::string const& name, SOAPAttribute& attribute) const;

    // The element and its subtree as text, unescaped.
    std::ostringstream& serialize(std::ostringstream& stream) const;
    std::ostringstream& serialize(std::ostringstream& stream, SOAPElement const& element) const;

private:
    void releaseElements();

    std::string _accessorName;
    std::string _namespaceName;
    std::string _value;
    std::vector<SOAPAttribute> _attributes;
    std::vector<SOAPElement*> _elements;
};

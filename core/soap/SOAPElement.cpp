/*
 * Implements an element tree in which attributes are held by value and children through owning raw
 * pointers. Copying and assignment clone the whole subtree, while releaseElements, shared by
 * assignment and the destructor, deletes it. Lookups split the query into prefix and local name
 * and compare both with the direct children or attributes. Serializing walks the tree depth first.
 */
#include "soap/SOAPElement.h"

#include <stdexcept>

// "a:b:c" gives prefix "a" and name "b:c". The prefix output must not be the same object as
// qualifiedName, because it is written before the name is read.
bool splitNamespaceAndName(std::string const& qualifiedName, std::string& prefix, std::string& name)
{
    if (qualifiedName.empty())
        return false;
    size_t const colon = qualifiedName.find(':');
    if (colon == std::string::npos) {
        prefix.clear();
        name = qualifiedName;
    } else {
        prefix = qualifiedName.substr(0, colon);
        name = qualifiedName.substr(colon + 1);
    }
    return true;
}

namespace {

bool matches(std::string const& prefix, std::string const& name, std::string const& candidatePrefix,
             std::string const& candidateName)
{
    // The query "Body" matches "x:Body" and "y:Body", while "x:Body" matches only the first.
    // Prefixes are compared as text, not by the namespace they stand for.
    return candidateName == name && (prefix.empty() || candidatePrefix == prefix);
}

} // namespace

SOAPElement::SOAPElement(SOAPElement const& other)
    : _accessorName(other._accessorName), _namespaceName(other._namespaceName), _value(other._value),
      _attributes(other._attributes)
{
    _elements.reserve(other._elements.size());
    // Recurses through this same constructor, so the copy shares no child with the source. A child
    // of a derived type becomes a plain SOAPElement.
    for (SOAPElement const* child : other._elements)
        _elements.push_back(new SOAPElement(*child));
}

SOAPElement& SOAPElement::operator=(SOAPElement const& other)
{
    // Assigning to itself would still work without this test, but would clone the subtree for
    // nothing.
    if (this == &other)
        return *this;
    // Copy first: the source may be one of our own descendants.
    std::vector<SOAPElement*> copies;
    copies.reserve(other._elements.size());
    for (SOAPElement const* child : other._elements)
        copies.push_back(new SOAPElement(*child));
    std::string accessorName = other._accessorName;
    std::string namespaceName = other._namespaceName;
    std::string value = other._value;
    std::vector<SOAPAttribute> attributes = other._attributes;
    // This may destroy other when it lies in our own subtree, so nothing below may read from it.
    releaseElements();
    _accessorName = std::move(accessorName);
    _namespaceName = std::move(namespaceName);
    _value = std::move(value);
    _attributes = std::move(attributes);
    _elements = std::move(copies);
    return *this;
}

SOAPElement::~SOAPElement()
{
    releaseElements();
}

void SOAPElement::releaseElements()
{
    // Deleting a child runs its destructor, which releases its own children in turn. Pointers
    // obtained earlier from elementAt or getElement dangle afterwards.
    for (SOAPElement* child : _elements)
        delete child;
    _elements.clear();
}

SOAPElement* SOAPElement::elementAt(int64_t position) const
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (position < 0 || position >= numElements())
        throw std::out_of_range("Invalid index passed to SOAPElement::elementAt");
    return _elements[static_cast<size_t>(position)];
}

// The reference points into the vector, so a later addAttribute may invalidate it.
SOAPAttribute& SOAPElement::attributeAt(int64_t position)
{
    if (position < 0 || position >= numAttributes())
        throw std::out_of_range("Invalid index passed to SOAPElement::attributeAt");
    return _attributes[static_cast<size_t>(position)];
}

bool SOAPElement::addElement(SOAPElement* element)
{
    // The element must come from new and belong to no other parent, since the destructor deletes
    // it.
    _elements.push_back(element);
    return true;
}

bool SOAPElement::addAttribute(SOAPAttribute attribute)
{
    _attributes.push_back(std::move(attribute));
    return true;
}

bool SOAPElement::getElement(std::string const& name, SOAPElement** element) const
{
    *element = nullptr;
    std::string prefix, local;
    // An empty query leaves both parts empty and so matches only a child without a name.
    splitNamespaceAndName(name, prefix, local);
    for (SOAPElement* child : _elements) {
        if (matches(prefix, local, child->_namespaceName, child->_accessorName)) {
            *element = child;
            return true;
        }
    }
    return false;
}

// On a miss the output attribute keeps its old content, unlike getElement, which sets its output
// to null. On a hit it receives a copy.
bool SOAPElement::getAttribute(std::string const& name, SOAPAttribute& attribute) const
{
    std::string prefix, local;
    splitNamespaceAndName(name, prefix, local);
    for (SOAPAttribute const& candidate : _attributes) {
        if (matches(prefix, local, candidate.namespaceName(), candidate.accessor())) {
            attribute = candidate;
            return true;
        }
    }
    return false;
}

std::ostringstream& SOAPElement::serialize(std::ostringstream& stream) const
{
    return serialize(stream, *this);
}

// Works on the element argument rather than on this object, which lets it recurse into the
// children.
std::ostringstream& SOAPElement::serialize(std::ostringstream& stream, SOAPElement const& element) const
{
    stream << '<';
    if (!element._namespaceName.empty())
        stream << element._namespaceName << ':';
    stream << element._accessorName << ' ';
    for (SOAPAttribute const& attribute : element._attributes) {
        if (!attribute.namespaceName().empty())
            stream << attribute.namespaceName() << ':';
        stream << attribute.accessor() << "=\"" << attribute.value() << "\" ";
    }
    stream << '>';
    // Text and children exclude each other in the output: once an element has a child, its value
    // is not written.
    if (element._elements.empty()) {
        stream << element._value;
    } else {
        stream << '\n';
        for (SOAPElement const* child : element._elements)
            serialize(stream, *child);
    }
    stream << "</";
    if (!element._namespaceName.empty())
        stream << element._namespaceName << ':';
    stream << element._accessorName << '>';
    return stream;
}

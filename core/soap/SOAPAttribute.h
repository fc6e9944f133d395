/*
 * Holds three independent strings that callers read and change through references, with no check
 * on their content.
 */
#pragma once

#include <string>

// One attribute of a SOAP element: prefix, local name and the value as written.
class SOAPAttribute {
public:
    SOAPAttribute() = default;
    SOAPAttribute(std::string namespaceName, std::string accessor, std::string value);
    SOAPAttribute(SOAPAttribute const&) = default;
    SOAPAttribute& operator=(SOAPAttribute const&) = default;
    // Declaring the destructor and the copy operations leaves the class without move operations,
    // so std::move on an attribute copies it.
    virtual ~SOAPAttribute();

    std::string& namespaceName() { return _namespaceName; }
    std::string& accessor() { return _accessor; }
    std::string& value() { return _value; }
    std::string const& namespaceName() const { return _namespaceName; }
    std::string const& accessor() const { return _accessor; }
    std::string const& value() const { return _value; }

private:
    std::string _namespaceName;
    std::string _accessor;
    std::string _value;
};

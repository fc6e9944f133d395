/*
 * Builds an attribute from three strings that are taken by value and moved into place.
 */
#include "soap/SOAPAttribute.h"

#include <utility>

SOAPAttribute::SOAPAttribute(std::string namespaceName, std::string accessor, std::string value)
    : _namespaceName(std::move(namespaceName)), _accessor(std::move(accessor)), _value(std::move(value))
{
}

SOAPAttribute::~SOAPAttribute() = default;

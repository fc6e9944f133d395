#include "vocabulary/VXUnitsByVariable.h"

#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

VXUnitsByVariable::VXUnitsByVariable() = default;
VXUnitsByVariable::VXUnitsByVariable(VXUnitsByVariable const& other) = default;
VXUnitsByVariable& VXUnitsByVariable::operator=(VXUnitsByVariable const& other) = default;
VXUnitsByVariable::~VXUnitsByVariable() = default;

void VXUnitsByVariable::setUnitsForVariable(std::string const& key, VXUnits const* units)
{
    _unitsByKey[key] = units ? units : &nullUnits;
}

VXUnits const* VXUnitsByVariable::unitsForVariable(std::string const& name) const
{
    if (name.empty())
        return &nullUnits;
    auto const exact = _unitsByKey.find(name);
    if (exact != _unitsByKey.end())
        return exact->second;
    // Keys that a name begins with are prefixes of one another; the first in byte order is the
    // shortest. Every key that prefixes the name sorts before it.
    auto const last = _unitsByKey.upper_bound(name);
    for (auto it = _unitsByKey.begin(); it != last; ++it) {
        if (startsWith(name, it->first))
            return it->second;
    }
    return &nullUnits;
}

void VXUnitsByVariable::clear() { _unitsByKey.clear(); }

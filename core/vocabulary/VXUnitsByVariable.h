#pragma once

#include "runtime/VXObject.h"

#include <map>
#include <string>

class VXUnits;

// Which unit a variable or channel key is shown in, for one units system. A name that is no
// key finds the unit of the shortest key it begins with ("power2" finds "power"). The map does
// not own its units; they belong to a units registry that must outlive it.
//
// Lookups only read. setUnitsForVariable and clear must not run while another thread looks up
// in the same map; a registry's maps never change after its construction.
class VXUnitsByVariable : public VXObject {
public:
    VXUnitsByVariable();
    VXUnitsByVariable(VXUnitsByVariable const& other);
    VXUnitsByVariable& operator=(VXUnitsByVariable const& other);
    ~VXUnitsByVariable() override;

    void setUnitsForVariable(std::string const& key, VXUnits const* units);
    // Never null: nullUnits when nothing matches.
    VXUnits const* unitsForVariable(std::string const& name) const;
    void clear();

    size_t size() const { return _unitsByKey.size(); }

private:
    std::map<std::string, VXUnits const*> _unitsByKey;
};

// One row of the table of the units of each variable in the two units systems.
struct VXVariablesToUnits {
    std::string variable;
    std::string metricTag;
    std::string englishTag;
};

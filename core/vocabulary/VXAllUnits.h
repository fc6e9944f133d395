#pragma once

#include "runtime/VXPlatform.h" // UnitsSystem
#include "runtime/VXObject.h"
#include "vocabulary/VXUnitsByVariable.h"

#include <map>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

class VXUnits;

// The registry of units of measure: one unit object per tag, owned here, plus the unit of every
// variable key in the English and the metric units system. A tag "CUSTOM<name>" stands for a
// plain unit with that name, made on first lookup.
//
// Lookups and insertions may run on any number of threads at once. Lookups never return null
// (nullUnits when nothing is found) and a returned unit lives as long as the registry: units
// are only ever added, never replaced or removed.
class VXAllUnits : public VXObject {
public:
    using UnitsMap = std::map<std::string, VXUnits const*>;

    VXAllUnits();
    ~VXAllUnits() override;

    VXAllUnits(VXAllUnits const&) = delete;
    VXAllUnits& operator=(VXAllUnits const&) = delete;

    // Registers the unit under its tag and takes ownership; a unit whose tag is registered
    // already is deleted, so units handed out before stay the ones found.
    void addUnits(VXUnits const* units);
    VXUnits const* unitsWithTag(std::string const& tag);
    // By display name, ignoring case and white space at both ends; a custom unit when none has it.
    VXUnits const* unitsWithName(std::string const& name);
    VXUnits const* unitsForVariable(std::string const& key, UnitsSystem system) const;
    // Clears the map and fills it with this registry's unit of every variable key in the units
    // system (left empty for a system other than English and metric). A home document keeps its
    // own map filled this way for its data store's units system.
    void fillUnitsByVariable(VXUnitsByVariable& map, UnitsSystem system);

    // Every unit in byte order of its tag. Iterating must not overlap with a lookup on another
    // thread that may make a custom unit; allUnits() is the copy for such threads.
    UnitsMap::const_iterator begin() const { return _unitsByTag.begin(); }
    UnitsMap::const_iterator end() const { return _unitsByTag.end(); }
    std::vector<std::pair<std::string, VXUnits const*>> allUnits() const;

private:
    VXUnits const* findWithTag(std::string const& tag) const;
    // The first unit in tag order with that display name, the empty tag passed over; the caller
    // holds the lock.
    VXUnits const* findWithName(std::string const& name) const;
    // The registered unit of a tag beginning "CUSTOM", made now if needed; the caller holds the
    // write lock.
    VXUnits const* customWithTag(std::string const& tag);

    mutable std::shared_mutex _mutex; // guards _unitsByTag
    UnitsMap _unitsByTag;
    VXUnitsByVariable _unitsBySystem[2]; // English, metric; fixed after construction
};

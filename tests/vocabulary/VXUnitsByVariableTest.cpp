/*
 * Checks the map from variable names to units, both on its own and as the registry fills it for
 * the metric and English systems. A lookup first tries the exact name, then falls back to a
 * registered key that the name starts with, and finally gives the shared nullUnits. Results are
 * compared by address, since the map hands back the very pointers that were stored.
 */
#include "UnitsTestSupport.h"

#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "vocabulary/VXUnitsByVariable.h"

namespace {

struct PrefixCase {
    char const* name;
    char const* metric; // tag, or nullptr for nullUnits
    char const* english;
};

TEST(VXUnitsByVariable, RegistryMapsFindKeysAndPrefixes)
{
    VXAllUnits registry;
    // Names such as "power2" or "heartrate_1" find their unit through a shorter key. "Power" finds
    // nothing because case counts, and neither do the empty name and "x".
    PrefixCase const cases[] = {
        {"speed", "KPH", "MPH"},
        {"temperature", "CELSIUS", "FAHRENHEIT"},
        {"weight", "KG", "LB"},
        {"power", "WATTS", "WATTS"},
        {"forceleft", "N", "N"},
        {"forceright", "N", "N"},
        {"torqueleft", "NM", "NM"},
        {"if", "NONE", "NONE"},
        {"power2", "WATTS", "WATTS"},
        {"heartrate_1", "BPM", "BPM"},
        {"tssdurationx", "TSS", "TSS"},
        {"descendingx", "NONE", "NONE"},
        {"rampconstantx", "TSSPERDAY", "TSSPERDAY"},
        {"effectiveness", "NONE", "NONE"},
        {"verticaloscillation", "CM", "IN"},
        {"_elevation", "METERS", "FT"},
        {"Power", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"x", nullptr, nullptr},
    };
    for (PrefixCase const& c : cases) {
        VXUnits const* metric = registry.unitsForVariable(c.name, UnitsMetric);
        VXUnits const* english = registry.unitsForVariable(c.name, UnitsEnglish);
        if (c.metric) {
            EXPECT_EQ(metric, registry.unitsWithTag(c.metric)) << c.name;
            EXPECT_EQ(english, registry.unitsWithTag(c.english)) << c.name;
        } else {
            // A name that is not found still gives a usable object, never null, so callers need no
            // null check.
            EXPECT_EQ(metric, &nullUnits) << c.name;
            EXPECT_EQ(english, &nullUnits) << c.name;
        }
    }
    // The registered "NONE" unit, not the shared one.
    EXPECT_NE(registry.unitsForVariable("if", UnitsMetric), &nullUnits);
}

TEST(VXUnitsByVariable, SetClearAndCopy)
{
    // Declared before the map, because it keeps only their addresses and they must outlive it.
    VXUnits const watts(uWATTS, 0, "W", 1.0);
    VXUnits const kph(uKPH, -1, "km/h", 1.0);
    VXUnitsByVariable map;
    EXPECT_EQ(map.unitsForVariable("power"), &nullUnits);
    map.setUnitsForVariable("power", &watts);
    map.setUnitsForVariable("speed", &kph);
    EXPECT_EQ(map.unitsForVariable("power"), &watts);
    EXPECT_EQ(map.unitsForVariable("powerleft"), &watts);
    // Setting a key again replaces its unit.
    map.setUnitsForVariable("power", &kph);
    EXPECT_EQ(map.unitsForVariable("power"), &kph);

    // The copy has its own entries: clearing the original below leaves it intact, and it can be
    // assigned back.
    VXUnitsByVariable copy(map);
    EXPECT_EQ(copy.unitsForVariable("speed"), &kph);
    map.clear();
    EXPECT_EQ(map.unitsForVariable("power"), &nullUnits);
    EXPECT_EQ(map.unitsForVariable("speed"), &nullUnits);
    EXPECT_EQ(copy.unitsForVariable("power"), &kph);
    map = copy;
    EXPECT_EQ(map.unitsForVariable("speed"), &kph);
    // A null unit is stored as the shared not-found unit, so lookups never give null.
    map.setUnitsForVariable("cadence", nullptr);
    EXPECT_EQ(map.unitsForVariable("cadence"), &nullUnits);
}

TEST(VXUnitsByVariable, ShortestPrefixWins)
{
    VXUnits const a("A", 0, "a", 1.0);
    VXUnits const b("B", 0, "b", 1.0);
    VXUnitsByVariable map;
    // The longer key goes in first, so the result cannot be due to insertion order.
    map.setUnitsForVariable("smoothnessleft", &b);
    map.setUnitsForVariable("smoothness", &a);
    EXPECT_EQ(map.unitsForVariable("smoothnessleft"), &b);
    // No exact key exists and both keys are prefixes; the 10-letter "smoothness" wins over the
    // 14-letter "smoothnessleft".
    EXPECT_EQ(map.unitsForVariable("smoothnessleftx"), &a);
    // The key must be a prefix of the name, not the other way round.
    EXPECT_EQ(map.unitsForVariable("smoothnes"), &nullUnits);
}

TEST(VXUnitsByVariable, FilledForOneSystemLikeTheRegistrysOwnMap)
{
    VXAllUnits registry;
    VXUnits const watts(uWATTS, 0, "W", 1.0);
    VXUnitsByVariable map;
    // An entry from before shows that filling empties the map first; it also keeps the second
    // system from mixing with the first.
    map.setUnitsForVariable("stale", &watts);
    for (UnitsSystem system : {UnitsEnglish, UnitsMetric}) {
        registry.fillUnitsByVariable(map, system);
        EXPECT_EQ(map.unitsForVariable("stale"), &nullUnits);
        // Both systems register the same number of keys, so this changes whenever a variable is
        // added or removed.
        EXPECT_EQ(map.size(), 94u);
        for (char const* key : {"speed", "weight", "temperature", "pace", "power", "if", "distance", "heartrate2"})
            EXPECT_EQ(map.unitsForVariable(key), registry.unitsForVariable(key, system)) << key;
    }
    // For this value nothing is filled in, yet the entries of the previous fill are still removed.
    registry.fillUnitsByVariable(map, static_cast<UnitsSystem>(2));
    EXPECT_EQ(map.size(), 0u);
}

} // namespace

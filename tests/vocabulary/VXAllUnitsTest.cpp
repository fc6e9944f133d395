/*
 * Holds the unit registry, VXAllUnits, to two written-out tables. unitTable() states the class,
 * name, rounding and factor expected for a tag, and kVariables states the tag expected for a
 * variable in the metric and the English system. The tests build registries of their own, so a
 * custom unit made by one test cannot disturb the size checks of another. Those checks count from
 * unitTable().size(), so a unit added to the registry needs a row in the table too. Tests that
 * look units up by name or through the application create a TestApp first. Results are mostly
 * compared as pointers, because a registry hands out the same object for a tag each time.
 */
#include "UnitsTestSupport.h"

#include "TestApp.h"
#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXBalanceUnits.h"
#include "vocabulary/VXDateUnits.h"
#include "vocabulary/VXDurationUnits.h"
#include "vocabulary/VXEnglishDistanceUnits.h"
#include "vocabulary/VXErrorUnits.h"
#include "vocabulary/VXFahrenheitUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXMetricDistanceUnits.h"
#include "vocabulary/VXPaceUnits.h"
#include "vocabulary/VXPercentUnits.h"
#include "vocabulary/VXPhenotypeUnits.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

// Given as the rounding argument, this makes a unit format with the rounding it was registered
// with: W/lb has -1, so 4 W/kg scales to 1.814 and prints as "1.8".
constexpr int kOwn = VXUnits::kUnitsRounding;

// Names the concrete class a table row expects as a plain value; typeOf() turns it into something
// that can be compared with a live object. A new units class needs an enumerator here and a case
// there.
enum class Kind {
    Units,
    ErrorUnits,
    PaceUnits,
    DurationUnits,
    EnglishDistanceUnits,
    MetricDistanceUnits,
    PercentUnits,
    BalanceUnits,
    PhenotypeUnits,
    FahrenheitUnits,
    DateUnits
};

// Gives the type_info to hold against typeid(*units). That comparison is for the exact dynamic
// class, so a subclass standing in for VXUnits does not pass as Kind::Units.
std::type_info const& typeOf(Kind kind)
{
    switch (kind) {
    case Kind::Units:
        return typeid(VXUnits);
    case Kind::ErrorUnits:
        return typeid(VXErrorUnits);
    case Kind::PaceUnits:
        return typeid(VXPaceUnits);
    case Kind::DurationUnits:
        return typeid(VXDurationUnits);
    case Kind::EnglishDistanceUnits:
        return typeid(VXEnglishDistanceUnits);
    case Kind::MetricDistanceUnits:
        return typeid(VXMetricDistanceUnits);
    case Kind::PercentUnits:
        return typeid(VXPercentUnits);
    case Kind::BalanceUnits:
        return typeid(VXBalanceUnits);
    case Kind::PhenotypeUnits:
        return typeid(VXPhenotypeUnits);
    case Kind::FahrenheitUnits:
        return typeid(VXFahrenheitUnits);
    case Kind::DateUnits:
        return typeid(VXDateUnits);
    }
    // Reached when no case matches. No object has type void, so the comparison in the table test
    // then fails instead of passing by accident.
    return typeid(void);
}

// One expected unit. For a plain unit the factor multiplies the stored value to give the shown
// one: a speed stored as 100 km/h shows as 62.1371 in mi/h. Classes such as VXFahrenheitUnits
// carry a factor of 1, so their conversion cannot be read from this column.
struct UnitRow {
    // Bound to the tag constant itself, not to a copy, so a row needs a string that outlives the
    // table. One made from a literal would dangle once the rows have been copied into the vector.
    std::string const& tag;
    Kind kind;
    char const* name;
    int rounding;
    double factor;
};

// Built on the first call, not at program start, so the tag constants of other translation units
// are ready by then. Worker threads call this too, which is fine because C++ initialises a local
// static once even when threads race for it.
std::vector<UnitRow> const& unitTable()
{
    // Row order is free, since the walk test sorts the tags itself. Names need not be unique: uKJ
    // and uKILOJOULES both read "kJ", but the first scales joules by 0.001 (20000 gives 20) while
    // the second shows its stored kilojoules unchanged. Swapping the two tags would put values
    // wrong by a factor of 1000.
    static std::vector<UnitRow> const rows = {
        {uWATTS, Kind::Units, "W", 0, 1},
        {uWATTSKG, Kind::Units, "W/kg", -1, 1},
        {uWATTSLB, Kind::Units, "W/lb", -1, 0.45359237}, // W/kg to W/lb: one pound is 0.45359237 kg
        {uWATTS_E, Kind::ErrorUnits, "±W", 0, 1},
        {uWATTSKG_E, Kind::ErrorUnits, "±W/kg", -2, 1},
        {uWATTS4, Kind::Units, "W⁴", 0, 1},
        {uBPM, Kind::Units, "bpm", 0, 1},
        {uRPM, Kind::Units, "rpm", 0, 1},
        {uSPM, Kind::Units, "spm", 0, 1},
        {uMPH, Kind::Units, "mi/h", -1, 0.621371},
        {uKPH, Kind::Units, "km/h", -1, 1},
        {uPACEMI, Kind::PaceUnits, "min/mi", 0, 1.609344},
        {uPACEKM, Kind::PaceUnits, "min/km", 0, 1},
        {uPACE100M, Kind::PaceUnits, "min/100m", 0, 1},
        {uPACE500M, Kind::PaceUnits, "min/500m", 0, 0.5},
        {uMETERSPERSECOND, Kind::Units, "m/s", -2, 1.0 / 3.6},
        {uLBIN, Kind::Units, "lb in", -1, 8.850744},
        {uNM, Kind::Units, "Nm", -1, 1},
        {uCELSIUS, Kind::Units, "°C", 0, 1},
        {uFAHRENHEIT, Kind::FahrenheitUnits, "°F", 0, 1},
        {uFT, Kind::Units, "ft", 0, 3.28084},
        {uMETERS, Kind::Units, "m", -1, 1},
        {uMI, Kind::EnglishDistanceUnits, "mi", -1, 0.621371},
        {uKM, Kind::MetricDistanceUnits, "km", -1, 1},
        {uIN, Kind::Units, "in", -1, 39.37008},
        {uCM, Kind::Units, "cm", 0, 100},
        {uMM, Kind::Units, "mm", -1, 1000}, // crank lengths are kept in metres
        {uHHMMSS, Kind::DurationUnits, "h:m:s", 0, 1},
        {uHMSLONG, Kind::DurationUnits, "hmslong", 0, 1},
        {uHMSSHORT, Kind::DurationUnits, "hms", 0, 1},
        {uMILLISECONDS, Kind::Units, "ms", 0, 1},
        {uSECONDS, Kind::Units, "s", 0, 1}, // values tagged in seconds are kept in seconds
        {uN, Kind::Units, "N", 0, 1},
        {uKJ, Kind::Units, "kJ", 0, 0.001},
        {uJKG, Kind::Units, "J/kg", 0, 1},
        {uKJ_E, Kind::ErrorUnits, "±kJ", -2, 0.001},
        {uJKG_E, Kind::ErrorUnits, "±J/kg", -2, 1},
        {uKILOJOULES, Kind::Units, "kJ", 0, 1}, // FRC, kept in kilojoules
        {uKILOJOULES_E, Kind::ErrorUnits, "±kJ", -2, 1},
        {uTSS, Kind::Units, "TSS", 0, 1},
        {uTSSPERDAY, Kind::Units, "TSS/day", 0, 1},
        {uKG, Kind::Units, "kg", -1, 1},
        {uLB, Kind::Units, "lb", -1, 2.204623},
        {uDEGREES, Kind::Units, "°", -7, 1},
        {uMETERSPERHOUR, Kind::Units, "m/h", 0, 1},
        {uDATE, Kind::DateUnits, "date", 0, 1},
        {uWEEK, Kind::DateUnits, "week", 0, 1},
        {uMONTH, Kind::DateUnits, "month", 0, 1},
        {uYEAR, Kind::DateUnits, "year", 0, 1},
        {uYEARS, Kind::Units, "years", 0, 1},
        {uBALANCE, Kind::BalanceUnits, "L/R", 0, 1},
        {uPERCENT, Kind::PercentUnits, "%", 0, 1},
        {uPHENOTYPE, Kind::PhenotypeUnits, "Type", 0, 1},
        {uNONE, Kind::Units, "", -7, 1},
        {uINVALID, Kind::Units, "", -7, 1},
    };
    return rows;
}

// The expected tags are literal texts, not the tag constants, so a changed constant shows up as a
// failure here.
struct VariableRow {
    char const* key;
    char const* metric;
    char const* english;
};

// The two columns differ only where the English system has a unit of its own, as with speed (KPH
// and MPH) or verticaloscillation (CM and IN). Crank length stays in MM and swim pace in PACE100M
// under both systems.
VariableRow const kVariables[] = {
    {"date", "DATE", "DATE"},
    {"elapsedduration", "HHMMSS", "HHMMSS"},
    {"movingduration", "HHMMSS", "HHMMSS"},
    {"pedalingduration", "HHMMSS", "HHMMSS"},
    {"tssduration", "HHMMSS", "HHMMSS"},
    {"duration", "HHMMSS", "HHMMSS"},
    {"plannedduration", "HHMMSS", "HHMMSS"},
    {"distance", "KM", "MI"},
    {"planneddistance", "KM", "MI"},
    {"work", "KJ", "KJ"},
    {"plannedwork", "KJ", "KJ"},
    {"np", "WATTS", "WATTS"},
    {"tss", "TSS", "TSS"},
    {"plannedtss", "TSS", "TSS"},
    {"if", "NONE", "NONE"},
    {"vi", "NONE", "NONE"},
    {"ef", "NONE", "NONE"},
    {"pwhr", "PERCENT", "PERCENT"},
    {"ngp", "PACEKM", "PACEMI"},
    {"pahr", "PERCENT", "PERCENT"},
    {"grade", "PERCENT", "PERCENT"},
    {"elevationchange", "METERS", "FT"},
    {"climbing", "METERS", "FT"},
    {"descending", "METERS", "FT"},
    {"vam", "METERSPERHOUR", "METERSPERHOUR"},
    {"weight", "KG", "LB"},
    {"sftp", "WATTS", "WATTS"},
    {"thr", "BPM", "BPM"},
    {"mhr", "BPM", "BPM"},
    {"tpace", "PACEKM", "PACEMI"},
    {"tswimpace", "PACE100M", "PACE100M"},
    {"tl", "TSSPERDAY", "TSSPERDAY"},
    {"ramp", "TSSPERDAY", "TSSPERDAY"},
    {"pdftp", "WATTS", "WATTS"},
    {"frc", "KILOJOULES", "KILOJOULES"}, // kept in kilojoules, shown unscaled
    {"phenotype", "PHENOTYPE", "PHENOTYPE"},
    {"age", "YEARS", "YEARS"},
    {"gender", "NONE", "NONE"},
    {"atlconstant", "NONE", "NONE"},
    {"ctlconstant", "NONE", "NONE"},
    {"rampconstant", "NONE", "NONE"},
    {"cranklength", "MM", "MM"},
    {"tcadence", "RPM", "RPM"},
    {"notes", "NONE", "NONE"},
    {"desc", "NONE", "NONE"},
    {"description", "NONE", "NONE"},
    {"filepath", "NONE", "NONE"},
    {"sport", "NONE", "NONE"},
    {"subsport", "NONE", "NONE"},
    {"code", "NONE", "NONE"},
    {"title", "NONE", "NONE"},
    {"power", "WATTS", "WATTS"},
    {"heartrate", "BPM", "BPM"},
    {"cadence", "RPM", "RPM"},
    {"speed", "KPH", "MPH"},
    {"torque", "NM", "NM"},
    {"torqueleft", "NM", "NM"},
    {"torqueright", "NM", "NM"},
    {"forceleft", "N", "N"},
    {"forceright", "N", "N"},
    {"crankposition", "DEGREES", "DEGREES"},
    {"elevation", "METERS", "FT"},
    {"_elevation", "METERS", "FT"},
    {"temperature", "CELSIUS", "FAHRENHEIT"},
    {"elapsedtime", "HHMMSS", "HHMMSS"},
    {"deltatime", "HHMMSS", "HHMMSS"},
    {"elapseddistance", "KM", "MI"},
    {"longitude", "DEGREES", "DEGREES"},
    {"latitude", "DEGREES", "DEGREES"},
    {"balance", "BALANCE", "BALANCE"},
    {"effectivenessleft", "PERCENT", "PERCENT"},
    {"effectivenessright", "PERCENT", "PERCENT"},
    {"smoothnessleft", "PERCENT", "PERCENT"},
    {"smoothnessright", "PERCENT", "PERCENT"},
    {"smoothness", "PERCENT", "PERCENT"},
    {"verticaloscillation", "CM", "IN"},
    {"stancetime", "MILLISECONDS", "MILLISECONDS"},
    {"runsmoothness", "PERCENT", "PERCENT"},
    {"pace", "PACEKM", "PACEMI"},
    {"swimpace", "PACE100M", "PACE100M"},
    {"rowpace", "PACE500M", "PACE500M"},
    {"cpv", "METERSPERSECOND", "METERSPERSECOND"},
    {"aepf", "N", "N"},
    {"mepfleft", "N", "N"},
    {"gprleft", "WATTS", "WATTS"},
    {"gpaleft", "WATTS", "WATTS"},
    {"mepfright", "N", "N"},
    {"gprright", "WATTS", "WATTS"},
    {"gparight", "WATTS", "WATTS"},
    {"kiright", "NONE", "NONE"},
    {"kileft", "NONE", "NONE"},
    {"strokecount", "NONE", "NONE"},
    {"stroketype", "NONE", "NONE"},
    {"_rapower4", "WATTS4", "WATTS4"},
};

// Works in both directions: the loop proves that each row is in the registry, and the walk
// afterwards proves that the registry holds nothing beyond the rows.
TEST(VXAllUnits, HoldsEveryUnitOfTheTable)
{
    VXAllUnits registry;
    std::set<std::string> tags;
    for (UnitRow const& row : unitTable()) {
        VXUnits const* units = registry.unitsWithTag(row.tag);
        // An assertion, because the lines below dereference the pointer.
        ASSERT_NE(units, nullptr);
        // A tag that is not registered yields the shared nullUnits object, not a null pointer, so
        // this is the check that catches a missing unit.
        EXPECT_NE(units, &nullUnits) << row.tag;
        EXPECT_EQ(units->tag(), row.tag);
        EXPECT_TRUE(typeid(*units) == typeOf(row.kind)) << row.tag;
        EXPECT_EQ(units->name(), row.name) << row.tag;
        EXPECT_EQ(units->rounding(), row.rounding) << row.tag;
        EXPECT_DOUBLE_EQ(units->scaleFactor(), row.factor) << row.tag;
        EXPECT_EQ(registry.unitsWithTag(row.tag), units) << "same object on every call";
        tags.insert(row.tag);
    }
    std::vector<std::string> walked;
    for (auto const& [tag, units] : registry)
        walked.push_back(tag);
    // The set gives the tags sorted and without duplicates, so equality also proves that walking
    // the registry goes in tag order.
    EXPECT_EQ(walked, std::vector<std::string>(tags.begin(), tags.end()));
    // uINVALID is the empty text and therefore sorts before the other tags.
    EXPECT_EQ(walked.front(), "");
}

// Takes values in the unit they are stored in through the scale factor, then through the unit's
// rounding, and once back again.
TEST(VXAllUnits, ConversionsOfStoredBaseUnits)
{
    VXAllUnits registry;
    // 4 W/kg is about 1.81 W/lb.
    EXPECT_NEAR(registry.unitsWithTag(uWATTSLB)->scale(4.0), 1.814, 0.001);
    EXPECT_EQ(registry.unitsWithTag(uWATTSLB)->scaleAndFormat(4.0, kOwn), "1.8");
    // 70 kg times 2.204623 is 154.3236 lb.
    EXPECT_NEAR(registry.unitsWithTag(uLB)->scale(70.0), 154.32, 0.01);
    // Work in joules shows in kilojoules; model durations in seconds show in seconds.
    EXPECT_EQ(registry.unitsWithTag(uKJ)->scaleAndFormat(20000, kOwn), "20");
    // The expected text has no thousands separator: 1800, not 1,800.
    EXPECT_EQ(registry.unitsWithTag(uSECONDS)->scaleAndFormat(1800, kOwn), "1800");
    EXPECT_EQ(registry.unitsWithTag(uMILLISECONDS)->scaleAndFormat(250, kOwn), "250");
    // The crank length symbol of the expressions is 0.1725 m scaled to 172.5 mm.
    EXPECT_EQ(registry.unitsWithTag(uMM)->scaleAndFormat(0.1725, kOwn), "172.5");
    // The way back: the text is parsed and divided by the factor, 172.5 / 1000 = 0.1725 m.
    EXPECT_DOUBLE_EQ(registry.unitsWithTag(uMM)->unformatAndUnscale("172.5"), 0.1725);
    // 36 km/h divided by 3.6 is 10 m/s. The factor 1/3.6 has no exact binary form, hence the small
    // tolerance.
    EXPECT_NEAR(registry.unitsWithTag(uMETERSPERSECOND)->scale(36), 10, 1e-12);
}

TEST(VXAllUnits, TagLookupIsExactAndCaseSensitive)
{
    VXAllUnits registry;
    EXPECT_EQ(registry.unitsWithTag("watts"), &nullUnits);
    // The prefix that creates custom units is case-sensitive as well: in lower case it creates
    // nothing and the lookup misses.
    EXPECT_EQ(registry.unitsWithTag("customlaps"), &nullUnits);
    EXPECT_EQ(registry.unitsWithTag("NOPE"), &nullUnits);
    // The empty tag belongs to a registered unit, so looking it up differs from a miss. Code that
    // tests for &nullUnits does not catch it.
    VXUnits const* invalid = registry.unitsWithTag("");
    EXPECT_NE(invalid, &nullUnits);
    EXPECT_EQ(invalid->tag(), "");
    EXPECT_EQ(invalid->rounding(), -7);
    VXUnits const* none = registry.unitsWithTag("NONE");
    EXPECT_NE(none, &nullUnits);
    EXPECT_EQ(none->tag(), "NONE");
}

// A tag that starts with CUSTOM and is not yet known creates a unit on the spot. The rest of the
// tag becomes its name, the rounding is -3 and the factor 1. Later lookups of the tag return that
// same object.
TEST(VXAllUnits, CustomUnitsAreMadeOnFirstLookup)
{
    VXAllUnits registry;
    VXUnits const* laps = registry.unitsWithTag("CUSTOMlaps");
    EXPECT_EQ(laps->tag(), "CUSTOMlaps");
    EXPECT_EQ(laps->name(), "laps");
    EXPECT_EQ(laps->rounding(), -3);
    EXPECT_EQ(laps->scaleFactor(), 1);
    EXPECT_EQ(registry.unitsWithTag("CUSTOMlaps"), laps);
    std::vector<std::string> walked;
    for (auto const& [tag, units] : registry)
        walked.push_back(tag);
    // 55 table rows plus the one custom unit make 56.
    ASSERT_EQ(walked.size(), unitTable().size() + 1);
    auto const at = std::find(walked.begin(), walked.end(), "CUSTOMlaps");
    ASSERT_NE(at, walked.end());
    // The new unit is slotted in by tag order, not appended: CM, CUSTOMlaps, DATE. Reading both
    // neighbours is valid because the assertion above rules out end() and other tags lie on either
    // side.
    EXPECT_EQ(*(at - 1), "CM");
    EXPECT_EQ(*(at + 1), "DATE");
    EXPECT_EQ(registry.allUnits().size(), walked.size());

    // The prefix alone is accepted too and gives a unit with an empty name.
    VXUnits const* bare = registry.unitsWithTag("CUSTOM");
    EXPECT_EQ(bare->name(), "");
    EXPECT_EQ(bare->tag(), "CUSTOM");
}

// Lookup by name folds case and trims blanks, unlike lookup by tag, and an unknown name creates a
// custom unit instead of missing.
TEST(VXAllUnits, NameLookupIgnoresCaseAndBlanks)
{
    TestApp app;
    VXAllUnits registry;
    for (char const* name : {"W/kg", "w/KG", "W/KG", "w/kg"})
        EXPECT_EQ(registry.unitsWithName(name), registry.unitsWithTag(uWATTSKG)) << name;
    EXPECT_EQ(registry.unitsWithName("  bpm  "), registry.unitsWithTag(uBPM));
    // Both uNONE and uINVALID have an empty name; a lookup by empty or blank name has to settle on
    // uNONE.
    EXPECT_EQ(registry.unitsWithName(""), registry.unitsWithTag(uNONE));
    EXPECT_EQ(registry.unitsWithName("   "), registry.unitsWithTag(uNONE));
    // The literal is split because a hex escape takes as many hex digits as follow: written in one
    // piece, the f would be read as part of \xB0.
    EXPECT_EQ(registry.unitsWithName("\xC2\xB0" "f"), registry.unitsWithTag(uFAHRENHEIT));

    // The unknown name gets CUSTOM put in front to form its tag, with the spelling of this first
    // call kept.
    VXUnits const* laps = registry.unitsWithName("laps");
    EXPECT_EQ(laps->tag(), "CUSTOMlaps");
    EXPECT_EQ(registry.unitsWithName("LAPS"), laps);
    // By tag the spelling counts, so this makes a second unit although a name lookup for LAPS has
    // just found the first one.
    VXUnits const* capitals = registry.unitsWithTag("CUSTOMLAPS");
    EXPECT_NE(capitals, laps);
    EXPECT_EQ(capitals->name(), "LAPS");
}

TEST(VXAllUnits, EveryVariableFindsItsUnitsInBothSystems)
{
    VXAllUnits registry;
    for (VariableRow const& row : kVariables) {
        VXUnits const* metric = registry.unitsForVariable(row.key, UnitsMetric);
        VXUnits const* english = registry.unitsForVariable(row.key, UnitsEnglish);
        EXPECT_EQ(metric, registry.unitsWithTag(row.metric)) << row.key;
        EXPECT_EQ(english, registry.unitsWithTag(row.english)) << row.key;
        // Needed beside the comparisons above: if the variable and the expected tag both missed,
        // both sides would be &nullUnits and would compare equal.
        EXPECT_NE(metric, &nullUnits) << row.key;
        EXPECT_NE(english, &nullUnits) << row.key;
    }
    EXPECT_EQ(registry.unitsForVariable("speed", UnitsEnglish)->tag(), "MPH");
    EXPECT_EQ(registry.unitsForVariable("speed", UnitsMetric)->tag(), "KPH");
    // Values just outside the two systems, one on each side, must give nullUnits instead of
    // reading past the maps.
    EXPECT_EQ(registry.unitsForVariable("speed", static_cast<UnitsSystem>(2)), &nullUnits);
    EXPECT_EQ(registry.unitsForVariable("speed", static_cast<UnitsSystem>(-1)), &nullUnits);
    // No custom unit arose while the maps were filled.
    EXPECT_EQ(registry.allUnits().size(), unitTable().size());
}

// Each registry owns its objects, built-in and custom alike. Pointers are therefore comparable
// only within one registry, even when the tags are equal.
TEST(VXAllUnits, RegistriesAreSeparate)
{
    VXAllUnits first;
    VXAllUnits second;
    VXUnits const* a = first.unitsWithTag("CUSTOMreps");
    VXUnits const* b = second.unitsWithTag("CUSTOMreps");
    EXPECT_NE(a, b);
    EXPECT_NE(first.unitsWithTag(uWATTS), second.unitsWithTag(uWATTS));
}

// addUnits takes ownership, and the first object registered for a tag stays. Pointers handed out
// earlier thus remain valid, which reading watts after each call relies on.
TEST(VXAllUnits, AddUnitsKeepsTheUnitAlreadyRegistered)
{
    VXAllUnits registry;
    VXUnits const* watts = registry.unitsWithTag(uWATTS);
    registry.addUnits(new VXUnits(uWATTS, 3, "other", 2.0)); // deleted, not leaked (ASan)
    EXPECT_EQ(registry.unitsWithTag(uWATTS), watts);
    EXPECT_EQ(watts->name(), "W");
    registry.addUnits(new VXUnits("EXTRA", 0, "x", 1.0));
    EXPECT_EQ(registry.unitsWithTag("EXTRA")->name(), "x");
    // Null is accepted and ignored.
    registry.addUnits(nullptr);
    // The registered object itself handed in again stays registered and alive (ASan).
    registry.addUnits(watts);
    EXPECT_EQ(registry.unitsWithTag(uWATTS), watts);
    EXPECT_EQ(watts->name(), "W");
}

// Four threads ask for the same hundred names, each in its own spelling, so lookup and creation
// must act as one step. If they did not, two threads could both miss and create reps0 and REPS0 as
// separate units.
TEST(VXAllUnits, ConcurrentNameLookupsInAnyCaseMakeOneCustomUnit)
{
    TestApp app;
    VXAllUnits registry;
    constexpr int kThreads = 4;
    constexpr int kNames = 100;
    char const* const spellings[kThreads] = {"reps", "REPS", "Reps", "rEPS"};
    // Sized in full beforehand, so each thread writes only to its own row and the results need no
    // lock.
    std::vector<std::vector<VXUnits const*>> found(kThreads, std::vector<VXUnits const*>(kNames));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            ++ready;
            // Holds each thread until all four have started, so that their first lookups really
            // overlap.
            while (ready.load() < kThreads) {
            }
            for (int n = 0; n < kNames; ++n)
                found[t][n] = registry.unitsWithName(spellings[t] + std::to_string(n));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Whichever spelling came first made the unit; the others found it.
    for (int n = 0; n < kNames; ++n)
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(found[t][n], found[0][n]) << n;
    // 55 table units plus 100 names make 155; a duplicate made by a race would push the count
    // higher.
    EXPECT_EQ(registry.allUnits().size(), unitTable().size() + kNames);
}

TEST(VXAllUnits, ConcurrentLookupsAndCustomUnits)
{
    TestApp app;
    VXAllUnits registry;
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    // Threads only count their failures; the expectation is made once, on the main thread, after
    // the joins.
    std::atomic<int> failures{0};
    std::vector<std::vector<VXUnits const*>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // 7 shares no factor with 300, so the formula for n takes each value from 0 to 299
            // once per thread. Thread 0 goes 0, 7, 14 and thread 1 goes 13, 20, 27, so a unit that
            // one thread creates is one that another merely finds.
            for (int i = 0; i < kRounds; ++i) {
                // Every thread makes the same custom units, in a different order.
                int const n = (i * 7 + t * 13) % kRounds;
                VXUnits const* custom = registry.unitsWithTag("CUSTOMu" + std::to_string(n));
                VXUnits const* named = registry.unitsWithName("name" + std::to_string(n));
                if (custom->name() != "u" + std::to_string(n) || named->name() != "name" + std::to_string(n))
                    ++failures;
                // Built-in units must keep resolving by tag, variable and name while other threads
                // are inserting.
                if (registry.unitsWithTag(uWATTS)->name() != "W" ||
                    registry.unitsForVariable("speed", UnitsMetric)->tag() != "KPH" ||
                    registry.unitsWithName("km/h")->tag() != "KPH")
                    ++failures;
                // The size is moving while threads add units, so only the lower bound of the
                // table's own rows can be checked here.
                if (i % 50 == 0 && registry.allUnits().size() < unitTable().size())
                    ++failures;
                seen[t].push_back(custom);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Each tag was made exactly once: every thread got the same object for it.
    for (int n = 0; n < kRounds; ++n) {
        VXUnits const* units = registry.unitsWithTag("CUSTOMu" + std::to_string(n));
        for (int t = 0; t < kThreads; ++t)
            EXPECT_NE(std::find(seen[t].begin(), seen[t].end(), units), seen[t].end());
    }
    // Each round uses two custom units, CUSTOMu<n> by tag and CUSTOMname<n> by name, so 55 + 2 *
    // 300 = 655 are expected.
    EXPECT_EQ(registry.allUnits().size(), unitTable().size() + 2 * kRounds);
}

// The application's lookups must behave like those of a registry, misses and custom units
// included, and must use a registry of its own that a separately built VXAllUnits does not share.
TEST(VXApp, UnitsLookupsForwardToTheApplicationsRegistry)
{
    TestApp app;
    VXUnits const* watts = app.unitsWithTag(uWATTS);
    EXPECT_EQ(watts->name(), "W");
    EXPECT_EQ(app.unitsWithTag(uWATTS), watts);
    EXPECT_EQ(app.unitsWithTag("nothing"), &nullUnits);
    EXPECT_EQ(app.unitsForVariable("speed", UnitsEnglish)->tag(), "MPH");
    // power2 has no row in kVariables, yet it still resolves to the units of power.
    EXPECT_EQ(app.unitsForVariable("power2", UnitsMetric)->tag(), "WATTS");
    EXPECT_EQ(app.unitsForVariable("speed", static_cast<UnitsSystem>(7)), &nullUnits);
    VXUnits const* custom = app.unitsWithTag("CUSTOMkcal");
    EXPECT_EQ(custom->name(), "kcal");
    VXAllUnits other;
    EXPECT_NE(other.unitsWithTag("CUSTOMkcal"), custom);

    // Chart-building threads ask the application object while the main thread does too.
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // The 200 rounds cycle through 50 tags with each thread starting one further on,
                // so the threads keep meeting on neighbouring tags, some new and some already
                // made.
                if (theVXApp()->unitsWithTag("CUSTOMt" + std::to_string((i + t) % 50))->tag().empty() ||
                    theVXApp()->unitsForVariable("heartrate", UnitsMetric)->tag() != "BPM")
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace

#include "vocabulary/VXChannelHelpers.h"

namespace {

// Joins the two halves of reading an old unit code: the code becomes a tag, and the tag must be
// one the registry knows. A misspelt tag in the code table would surface here as nullUnits.
TEST(VXAllUnits, EveryLegacyUnitCodeFindsARegisteredUnit)
{
    VXAllUnits registry;
    for (std::uint32_t code = 0; code < 70; ++code) {
        std::string const tag = convertOldUnitsToNewUnits(code);
        VXUnits const* units = registry.unitsWithTag(tag);
        // Holds for code 0 as well: its tag is empty, and the empty tag is registered.
        EXPECT_NE(units, &nullUnits) << code;
        EXPECT_EQ(units->tag(), tag) << code;
    }
    EXPECT_EQ(registry.unitsWithTag(convertOldUnitsToNewUnits(0))->tag(), uINVALID);
    EXPECT_EQ(registry.unitsWithTag(convertOldUnitsToNewUnits(3)), registry.unitsWithTag(uWATTSLB));
    EXPECT_EQ(registry.unitsWithTag(convertOldUnitsToNewUnits(56)), registry.unitsWithTag(uSECONDS));
    // Codes past the table give the empty tag: the registered "no valid unit".
    EXPECT_EQ(registry.unitsWithTag(convertOldUnitsToNewUnits(70)), registry.unitsWithTag(uINVALID));
}

} // namespace

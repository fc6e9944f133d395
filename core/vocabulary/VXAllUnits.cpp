/*
 * Builds and serves the registry that maps tags, display names and variable keys to unit objects.
 * The constructor registers the built-in units and then resolves a fixed table of variable keys
 * into one map per units system, so the units must come first. Later lookups try the tag map under
 * a shared lock and take the write lock only when a custom unit may have to be made. Lookups by
 * variable key use the two maps filled at construction and need no lock.
 */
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
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <mutex>

namespace {

char const* const kCustomPrefix = "CUSTOM";
// Must equal the length of kCustomPrefix, since customWithTag cuts this many characters off a tag
// to get the name.
constexpr size_t kCustomPrefixLength = 6;

// The unit of every variable key in the metric and the English system.
std::vector<VXVariablesToUnits> const& variablesToUnits()
{
    // Built once, on the first call. Each row gives the key, the metric tag and then the English
    // tag. A tag used here must also be registered in the constructor, or its key resolves to
    // nullUnits.
    static std::vector<VXVariablesToUnits> const table = {
        {vDATE, uDATE, uDATE},
        {vTOTALDURATION, uHHMMSS, uHHMMSS},
        {vMOVINGDURATION, uHHMMSS, uHHMMSS},
        {vPEDALINGDURATION, uHHMMSS, uHHMMSS},
        {vTSSDURATION, uHHMMSS, uHHMMSS},
        {vRECORDINGDURATION, uHHMMSS, uHHMMSS},
        {vPLANNEDDURATION, uHHMMSS, uHHMMSS},
        {vDISTANCE, uKM, uMI},
        {vPLANNEDDISTANCE, uKM, uMI},
        {vWORK, uKJ, uKJ},
        {vPLANNEDWORK, uKJ, uKJ},
        {vNP, uWATTS, uWATTS},
        {vTSS, uTSS, uTSS},
        {vPLANNEDTSS, uTSS, uTSS},
        {vIF, uNONE, uNONE},
        {vVI, uNONE, uNONE},
        {vEF, uNONE, uNONE},
        {vPWHR, uPERCENT, uPERCENT},
        {vNGP, uPACEKM, uPACEMI},
        {vPAHR, uPERCENT, uPERCENT},
        {vGRADE, uPERCENT, uPERCENT},
        {vELEVATIONCHANGE, uMETERS, uFT},
        {vCLIMBING, uMETERS, uFT},
        {vDESCENDING, uMETERS, uFT},
        {vVAM, uMETERSPERHOUR, uMETERSPERHOUR},
        {vWEIGHT, uKG, uLB},
        {vSFTP, uWATTS, uWATTS},
        {vTHR, uBPM, uBPM},
        {vMHR, uBPM, uBPM},
        {vTRUNPACE, uPACEKM, uPACEMI},
        {vTSWIMPACE, uPACE100M, uPACE100M},
        {vTL, uTSSPERDAY, uTSSPERDAY},
        {vRAMP, uTSSPERDAY, uTSSPERDAY},
        {vPDFTP, uWATTS, uWATTS},
        {vFRC, uKILOJOULES, uKILOJOULES},
        {vPHENOTYPE, uPHENOTYPE, uPHENOTYPE},
        {vAGE, uYEARS, uYEARS},
        {vGENDER, uNONE, uNONE},
        {vATLCONSTANT, uNONE, uNONE},
        {vCTLCONSTANT, uNONE, uNONE},
        {vRAMPCONSTANT, uNONE, uNONE},
        {vCRANKLENGTH, uMM, uMM},
        {vTCADENCE, uRPM, uRPM},
        {vNOTES, uNONE, uNONE},
        {vDESC, uNONE, uNONE},
        {vDESCRIPTION, uNONE, uNONE},
        {vFILEPATH, uNONE, uNONE},
        {vSPORT, uNONE, uNONE},
        {vSUBSPORT, uNONE, uNONE},
        {vCODE, uNONE, uNONE},
        {vTITLE, uNONE, uNONE},
        {kPOWER, uWATTS, uWATTS},
        {kHEARTRATE, uBPM, uBPM},
        {kCADENCE, uRPM, uRPM},
        {kSPEED, uKPH, uMPH},
        {kTORQUE, uNM, uNM},
        {kTORQUELEFT, uNM, uNM},
        {kTORQUERIGHT, uNM, uNM},
        {kFORCELEFT, uN, uN},
        {kFORCERIGHT, uN, uN},
        {kCRANKPOSITION, uDEGREES, uDEGREES},
        {kALTITUDE, uMETERS, uFT},
        {kSMOOTHEDALTITUDE, uMETERS, uFT},
        {kTEMPERATURE, uCELSIUS, uFAHRENHEIT},
        {kTIME, uHHMMSS, uHHMMSS},
        {kDELTATIME, uHHMMSS, uHHMMSS},
        {kDISTANCE, uKM, uMI},
        {kLONGITUDE, uDEGREES, uDEGREES},
        {kLATITUDE, uDEGREES, uDEGREES},
        {kPOWERBALANCE, uBALANCE, uBALANCE},
        {kTELEFT, uPERCENT, uPERCENT},
        {kTERIGHT, uPERCENT, uPERCENT},
        {kPSLEFT, uPERCENT, uPERCENT},
        {kPSRIGHT, uPERCENT, uPERCENT},
        {kPEDALSMOOTHNESS, uPERCENT, uPERCENT},
        {kVERTICALOSCILLATION, uCM, uIN},
        {kSTANCETIME, uMILLISECONDS, uMILLISECONDS},
        {kRUNSMOOTHNESS, uPERCENT, uPERCENT},
        {kRUNPACE, uPACEKM, uPACEMI},
        {kSWIMPACE, uPACE100M, uPACE100M},
        {kROWPACE, uPACE500M, uPACE500M},
        {kCPV, uMETERSPERSECOND, uMETERSPERSECOND},
        {kAEPF, uN, uN},
        {kMEPFLEFT, uN, uN},
        {kGPRLEFT, uWATTS, uWATTS},
        {kGPALEFT, uWATTS, uWATTS},
        {kMEPFRIGHT, uN, uN},
        {kGPRRIGHT, uWATTS, uWATTS},
        {kGPARIGHT, uWATTS, uWATTS},
        {kKIRIGHT, uNONE, uNONE},
        {kKILEFT, uNONE, uNONE},
        {kSTROKECOUNT, uNONE, uNONE},
        {kSTROKETYPE, uNONE, uNONE},
        {kRAPOWER4, uWATTS4, uWATTS4},
    };
    return table;
}

} // namespace

VXAllUnits::VXAllUnits()
{
    // Base units: power W, mass kg, energy J, distance km, altitude m, time s (stance time ms),
    // crank length m, pace min/km, temperature °C, fractions for percentages.
    addUnits(new VXUnits(uWATTS, 0, "W", 1.0));
    // The last argument is the number of shown units in one base unit, so a unit that shows the
    // stored value as it is has 1.0.
    addUnits(new VXUnits(uWATTSKG, -1, "W/kg", 1.0));
    // A pound is 0.45359237 kg, so one W/kg is 0.45359237 W/lb.
    addUnits(new VXUnits(uWATTSLB, -1, "W/lb", 0.45359237));
    // Signs outside ASCII are written as UTF-8 byte escapes, which keeps the names independent of
    // the source file's encoding.
    addUnits(new VXErrorUnits(uWATTS_E, 0, "\xC2\xB1W", 1.0));
    addUnits(new VXErrorUnits(uWATTSKG_E, -2, "\xC2\xB1W/kg", 1.0));
    addUnits(new VXUnits(uWATTS4, 0, "W\xE2\x81\xB4", 1.0));
    addUnits(new VXUnits(uBPM, 0, "bpm", 1.0));
    addUnits(new VXUnits(uRPM, 0, "rpm", 1.0));
    addUnits(new VXUnits(uSPM, 0, "spm", 1.0));
    // Speeds are kept in km/h, so 40 shows as about 24.9 mi/h.
    addUnits(new VXUnits(uMPH, -1, "mi/h", 0.621371));
    addUnits(new VXUnits(uKPH, -1, "km/h", 1.0));
    // A mile is 1.609344 km, so a pace of 5 min/km is about 8.05 min/mi.
    addUnits(new VXPaceUnits(uPACEMI, "min/mi", 1.609344));
    addUnits(new VXPaceUnits(uPACEKM, "min/km", 1.0));
    addUnits(new VXPaceUnits(uPACE100M, "min/100m", 1.0));
    // 500 m is half a kilometre: 4 min/km is 2 min/500m.
    addUnits(new VXPaceUnits(uPACE500M, "min/500m", 0.5));
    // Converts from km/h like the other speeds: 36 shows as 10 m/s.
    addUnits(new VXUnits(uMETERSPERSECOND, -2, "m/s", 1.0 / 3.6));
    addUnits(new VXUnits(uLBIN, -1, "lb in", 8.850744));
    addUnits(new VXUnits(uNM, -1, "Nm", 1.0));
    // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    addUnits(new VXUnits(uCELSIUS, 0, "\xC2\xB0" "C", 1.0));
    addUnits(new VXFahrenheitUnits());
    // Converts from metres: 100 shows as about 328 ft.
    addUnits(new VXUnits(uFT, 0, "ft", 3.28084));
    addUnits(new VXUnits(uMETERS, -1, "m", 1.0));
    addUnits(new VXEnglishDistanceUnits(-1));
    addUnits(new VXMetricDistanceUnits(-1));
    // Inches and centimetres both start from metres: 0.08 shows as 8 cm or about 3.1 in.
    addUnits(new VXUnits(uIN, -1, "in", 39.37008));
    addUnits(new VXUnits(uCM, 0, "cm", 100.0));
    // Crank lengths are kept in metres (the expressions' 0.1725 shows as 172.5 mm).
    addUnits(new VXUnits(uMM, -1, "mm", 1000.0));
    addUnits(new VXDurationUnits(uHHMMSS, "h:m:s", 0));
    addUnits(new VXDurationUnits(uHMSLONG, "hmslong", 0));
    addUnits(new VXDurationUnits(uHMSSHORT, "hms", 0));
    addUnits(new VXUnits(uMILLISECONDS, 0, "ms", 1.0));
    // Values tagged in seconds (model durations, time axes) are kept in seconds.
    addUnits(new VXUnits(uSECONDS, 0, "s", 1.0));
    addUnits(new VXUnits(uN, 0, "N", 1.0));
    // Work is kept in joules and shown in kilojoules.
    addUnits(new VXUnits(uKJ, 0, "kJ", 0.001));
    addUnits(new VXUnits(uJKG, 0, "J/kg", 1.0));
    // An error unit needs the same factor as the unit it goes with, here that of uKJ, so that a
    // value and its error appear on one scale: an error of 500 J is 0.5 kJ.
    addUnits(new VXErrorUnits(uKJ_E, -2, "\xC2\xB1kJ", 0.001));
    addUnits(new VXErrorUnits(uJKG_E, -2, "\xC2\xB1J/kg", 1.0));
    // FRC is kept in kilojoules (a fitted 20000 J is 20): shown as it is, not scaled from joules.
    addUnits(new VXUnits(uKILOJOULES, 0, "kJ", 1.0));
    addUnits(new VXErrorUnits(uKILOJOULES_E, -2, "\xC2\xB1kJ", 1.0));
    addUnits(new VXUnits(uTSS, 0, "TSS", 1.0));
    addUnits(new VXUnits(uTSSPERDAY, 0, "TSS/day", 1.0));
    addUnits(new VXUnits(uKG, -1, "kg", 1.0));
    // Converts from kilograms: 70 shows as about 154.3 lb.
    addUnits(new VXUnits(uLB, -1, "lb", 2.204623));
    addUnits(new VXUnits(uDEGREES, -7, "\xC2\xB0", 1.0));
    addUnits(new VXUnits(uMETERSPERHOUR, 0, "m/h", 1.0));
    addUnits(new VXDateUnits(uDATE, "date"));
    addUnits(new VXDateUnits(uWEEK, "week"));
    addUnits(new VXDateUnits(uMONTH, "month"));
    addUnits(new VXDateUnits(uYEAR, "year"));
    addUnits(new VXUnits(uYEARS, 0, "years", 1.0));
    addUnits(new VXBalanceUnits());
    addUnits(new VXPercentUnits(uPERCENT, 0, "%"));
    addUnits(new VXPhenotypeUnits());
    addUnits(new VXUnits(uNONE, -7, std::string(), 1.0));
    addUnits(new VXUnits(uINVALID, -7, std::string(), 1.0));

    // Has to stay behind the registrations above: a tag not yet registered would give nullUnits,
    // and these maps are not filled a second time.
    for (VXVariablesToUnits const& row : variablesToUnits()) {
        // Index 1 is metric and 0 is English, the reverse of the column order in the table;
        // unitsForVariable uses the numeric value of UnitsSystem as the same index.
        _unitsBySystem[1].setUnitsForVariable(row.variable, unitsWithTag(row.metricTag));
        _unitsBySystem[0].setUnitsForVariable(row.variable, unitsWithTag(row.englishTag));
    }
}

VXAllUnits::~VXAllUnits()
{
    // Deletes custom units along with the built-in ones. No lock is taken, so no other thread may
    // still be using the registry, and pointers handed out earlier end here.
    for (auto const& entry : _unitsByTag)
        delete entry.second;
    _unitsByTag.clear();
}

// The caller must not use its pointer after this call unless it knows the tag was new, because a
// duplicate is deleted; looking the tag up gives the unit that stayed. Null is ignored.
void VXAllUnits::addUnits(VXUnits const* units)
{
    if (!units)
        return;
    std::unique_lock lock(_mutex);
    // emplace leaves an existing entry as it is and returns it, which is what lets the test below
    // tell a new unit, a duplicate and the same object handed in twice apart.
    auto const [it, inserted] = _unitsByTag.emplace(units->tag(), units);
    // The registered object handed in again must stay alive: units handed out point at it.
    if (!inserted && it->second != units)
        delete units;
}

VXUnits const* VXAllUnits::findWithTag(std::string const& tag) const
{
    // Takes the lock itself, so it must not be called with _mutex held: the mutex is not
    // recursive. findWithName differs in this, as its caller holds the lock.
    std::shared_lock lock(_mutex);
    auto const it = _unitsByTag.find(tag);
    return it == _unitsByTag.end() ? nullptr : it->second;
}

VXUnits const* VXAllUnits::unitsWithTag(std::string const& tag)
{
    // The shared lock is released when findWithTag returns, so the write lock below can be taken.
    // Tags already registered never need the write lock.
    if (VXUnits const* units = findWithTag(tag))
        return units;
    // An unknown tag without the prefix is not stored, so misspelled tags do not make the registry
    // grow.
    if (!startsWith(tag, kCustomPrefix))
        return &nullUnits;
    // Two threads may ask for the same new tag at once: the one that inserts second finds the
    // first one's unit, and every caller gets the registered object.
    std::unique_lock lock(_mutex);
    return customWithTag(tag);
}

VXUnits const* VXAllUnits::customWithTag(std::string const& tag)
{
    // Looks first, so that a unit is allocated only for a new tag. "CUSTOMreps" gives a unit named
    // "reps" that shows values unscaled. The tag must have at least the six characters of the
    // prefix, or substr throws.
    auto it = _unitsByTag.find(tag);
    if (it == _unitsByTag.end())
        it = _unitsByTag.emplace(tag, new VXUnits(tag, -3, tag.substr(kCustomPrefixLength), 1.0)).first;
    return it->second;
}

VXUnits const* VXAllUnits::unitsWithName(std::string const& name)
{
    std::string trimmed = name;
    trim(trimmed);
    {
        // The inner block ends the shared lock before the write lock is requested; a thread still
        // holding the shared lock would wait for itself.
        std::shared_lock lock(_mutex);
        if (VXUnits const* units = findWithName(trimmed))
            return units;
    }
    // Searched again under the write lock: another thread may have made the unit in another
    // letter case meanwhile, and one name must give one custom unit.
    std::unique_lock lock(_mutex);
    if (VXUnits const* units = findWithName(trimmed))
        return units;
    // The tag keeps the letter case of the first request: "Reps" registers "CUSTOMReps", and a
    // later "reps" finds that unit by name instead of making another.
    return customWithTag(kCustomPrefix + trimmed);
}

VXUnits const* VXAllUnits::findWithName(std::string const& name) const
{
    // A linear walk, as the map is ordered by tag and not by name. Display names need not be
    // unique: uKJ and uKILOJOULES are both called "kJ" with different factors, so code that needs
    // a particular one should look it up by tag.
    for (auto const& [tag, units] : _unitsByTag) {
        if (!tag.empty() && utf8CompareNoCase(units->name(), name) == 0)
            return units;
    }
    return nullptr;
}

VXUnits const* VXAllUnits::unitsForVariable(std::string const& key, UnitsSystem system) const
{
    int const index = static_cast<int>(system);
    // Keeps a value of UnitsSystem other than these two from indexing past the array.
    if (index != 0 && index != 1)
        return &nullUnits;
    return _unitsBySystem[index].unitsForVariable(key);
}

void VXAllUnits::fillUnitsByVariable(VXUnitsByVariable& map, UnitsSystem system)
{
    // The map belongs to the caller and is not guarded by the registry's lock, so other threads
    // must not use it during the call.
    map.clear();
    int const index = static_cast<int>(system);
    if (index != 0 && index != 1)
        return;
    // Resolves the tags again through unitsWithTag, which takes the lock for each lookup; holding
    // _mutex around this loop would therefore block.
    for (VXVariablesToUnits const& row : variablesToUnits())
        map.setUnitsForVariable(row.variable, unitsWithTag(index == 1 ? row.metricTag : row.englishTag));
}

std::vector<std::pair<std::string, VXUnits const*>> VXAllUnits::allUnits() const
{
    std::shared_lock lock(_mutex);
    // Copies tags and pointers while the lock is held. The units themselves are not copied and
    // still belong to the registry, and a custom unit made later does not appear in the result.
    return {_unitsByTag.begin(), _unitsByTag.end()};
}

// The data store's own table of the unit in which each variable and channel is shown.
#include "home/VXHomeDocument.h"

#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

#include <string>
#include <vector>

namespace {

struct UnitsRow {
    std::string metric;
    std::string english;
    std::vector<char const*> keys;
};

// Keys whose unit differs between the systems come first; the rest show alike in both. FRC is
// kept in kilojoules, so it takes the kilojoule unit that shows the value as it is.
std::vector<UnitsRow> const& unitsTable()
{
    static std::vector<UnitsRow> const table = {
        {uKM, uMI, {"distance", "planneddistance", "elapseddistance"}},
        {uPACEKM, uPACEMI, {"ngp", "tpace", "pace"}},
        {uMETERS, uFT, {"elevationchange", "climbing", "descending", "elevation", "_elevation"}},
        {uKG, uLB, {"weight"}},
        {uKPH, uMPH, {"speed"}},
        {uCELSIUS, uFAHRENHEIT, {"temperature"}},
        {uCM, uIN, {"verticaloscillation"}},
        {uHHMMSS, uHHMMSS,
         {"elapsedduration", "movingduration", "pedalingduration", "tssduration", "duration", "plannedduration",
          "elapsedtime", "deltatime"}},
        {uKJ, uKJ, {"work", "plannedwork"}},
        {uKILOJOULES, uKILOJOULES, {"frc"}},
        {uWATTS, uWATTS, {"np", "sftp", "pdftp", "pmax", "power", "gprleft", "gpaleft", "gprright", "gparight"}},
        {uWATTS4, uWATTS4, {"_rapower4"}},
        {uTSS, uTSS, {"tss", "plannedtss"}},
        {uTSSPERDAY, uTSSPERDAY, {"ramp", "tl"}},
        {uNONE, uNONE,
         {"if", "vi", "ef", "gender", "atlconstant", "ctlconstant", "rampconstant", "notes", "desc", "description",
          "sport", "subsport", "code", "title", "filepath", "runsmoothness", "kiright", "kileft", "strokecount",
          "stroketype"}},
        {uPERCENT, uPERCENT,
         {"pwhr", "pahr", "grade", "effectivenessleft", "effectivenessright", "smoothnessleft", "smoothnessright",
          "smoothness"}},
        {uMETERSPERHOUR, uMETERSPERHOUR, {"vam"}},
        {uBPM, uBPM, {"thr", "mhr", "heartrate"}},
        {uRPM, uRPM, {"tcadence", "cadence"}},
        {uPACE100M, uPACE100M, {"tswimpace", "swimpace"}},
        {uPACE500M, uPACE500M, {"rowpace"}},
        {uMETERSPERSECOND, uMETERSPERSECOND, {"cpv"}},
        {uNM, uNM, {"torque", "torqueleft", "torqueright"}},
        {uN, uN, {"forceleft", "forceright", "aepf", "mepfleft", "mepfright"}},
        {uDEGREES, uDEGREES, {"crankposition", "longitude", "latitude"}},
        {uBALANCE, uBALANCE, {"balance"}},
        {uMILLISECONDS, uMILLISECONDS, {"stancetime"}},
        {uMM, uMM, {"cranklength"}},
        {uPHENOTYPE, uPHENOTYPE, {"phenotype"}},
        {uYEARS, uYEARS, {"age"}},
        {uDATE, uDATE, {"date"}},
    };
    return table;
}

} // namespace

void VXHomeDocument::initializeUnits()
{
    // Built aside and swapped in whole, so readers on other threads never see it half made.
    VXUnitsByVariable table;
    unsigned int const system = _defaultUnitsSystem.load();
    if (system == UnitsMetric || system == UnitsEnglish) {
        for (UnitsRow const& row : unitsTable()) {
            VXUnits const* units = _allUnits->unitsWithTag(system == UnitsMetric ? row.metric : row.english);
            for (char const* key : row.keys)
                table.setUnitsForVariable(key, units);
        }
    }
    std::unique_lock<std::shared_mutex> guard(_unitsMutex);
    _unitsByVariable = table;
}

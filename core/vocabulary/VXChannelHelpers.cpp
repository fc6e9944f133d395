/*
 * Answers questions about vocabulary names from fixed tables and chains of text tests: what a
 * channel is called, where it sorts, which colour and group it has and how its samples are
 * limited. Order and colour go by prefix, so a derived name such as "power60" counts like its base
 * channel, while the range rows need the exact key. Clamping finds a row first and then works from
 * that row alone, so a caller can search once and reuse the pointer.
 */
#include "vocabulary/VXChannelHelpers.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <array>

// Range tags kept out of the public vocabulary.
extern std::string const& rINTERVALS;
extern std::string const& rCLIMBS;
extern std::string const& rSEGMENTS;

namespace {

struct VariableName {
    std::string key;
    std::string displayName;
};

// Translates each name while building. The lookup keeps the result in a static, so display names
// stay in the language that was active at the first call.
std::vector<VariableName> buildVariables()
{
    std::pair<std::string const&, char const*> const rows[] = {
        {kPOWER, "Power"},
        {kHEARTRATE, "Heart Rate"},
        {kCADENCE, "Cadence"},
        {kSPEED, "Speed"},
        {kTORQUE, "Torque"},
        {kALTITUDE, "Elevation"},
        {kTEMPERATURE, "Temperature"},
        {kTIME, "Elapsed Time"},
        {kDISTANCE, "Distance"},
        {kLATITUDE, "Latitude"},
        {kLONGITUDE, "Longitude"},
        {kPOWERBALANCE, "Power Balance"},
        {kTELEFT, "Left Effectiveness"},
        {kTERIGHT, "Right Effectiveness"},
        {kPSLEFT, "Left Smoothness"},
        {kPSRIGHT, "Right Smoothness"},
        {kPEDALSMOOTHNESS, "Smoothness"},
        {kVERTICALOSCILLATION, "Vertical Oscillation"},
        {kSTANCETIME, "Stance Time"},
        {kRUNSMOOTHNESS, "Run Smoothness"},
        {kTORQUELEFT, "Left Torque"},
        {kTORQUERIGHT, "Right Torque"},
        {kFORCELEFT, "Left Force"},
        {kFORCERIGHT, "Right Force"},
        {kCRANKPOSITION, "Crank Position"},
        {kCPV, "Circumferential Pedal Velocity"},
        {kAEPF, "Average Effective Pedal Force"},
        {kMEPFLEFT, "Left Maximum Effective Pedal Force"},
        {kGPRLEFT, "Left Gross Power Released"},
        {kGPALEFT, "Left Gross Power Absorved"},
        {kMEPFRIGHT, "Right Maximum Effective Pedal Force"},
        {kGPRRIGHT, "Right Gross Power Released"},
        {kGPARIGHT, "Right Gross Power Absorved"},
        {kKIRIGHT, "Kurtotic Index Right"},
        {kKILEFT, "Kurtotic Index Left"},
        {kSTROKECOUNT, "Stroke Count"},
        {kSTROKETYPE, "Stroke Type"},
        {vTOTALDURATION, "Duration"},
        {vMOVINGDURATION, "Moving Duration"},
        {vPEDALINGDURATION, "Pedaling Duration"},
        {vTSSDURATION, "TSS Duration"},
        {vRECORDINGDURATION, "Recording Duration"},
        {vDISTANCE, "Distance"},
        {vWORK, "Work"},
        {vNP, "NP"},
        {vTSS, "TSS"},
        {vIF, "IF"},
        {vVI, "VI"},
        {vEF, "EF"},
        {vPWHR, "Pw:HR"},
        {vNGP, "NGP"},
        {vPAHR, "Pace Pulse"},
        {vGRADE, "Gradient"},
        {vELEVATIONCHANGE, "Elevation Change"},
        {vCLIMBING, "Climbing"},
        {vDESCENDING, "Descending"},
        {vVAM, "VAM"},
        {vWEIGHT, "Weight"},
        {vAGE, "Age"},
        {vSFTP, "FTP"},
        {vTHR, "THR"},
        {vMHR, "MHR"},
        {vTRUNPACE, "Threshold Run Pace"},
        {vTSWIMPACE, "Threshold Swim Pace"},
        {vTCADENCE, "Threshold Cadence"},
        {vTL, "Training Load"},
        {vRAMP, "Ramp Rate"},
        {vPDFTP, "Modeled FTP"},
        {vPHENOTYPE, "Phenotype"},
        {vFRC, "FRC"},
        {vPMAX, "Pmax"},
        {vDATE, "Date"},
        {vCRANKLENGTH, "Crank Length"},
        {vATLCONSTANT, "ATL Constant"},
        {vCTLCONSTANT, "CTL Constant"},
        {vRAMPCONSTANT, "Ramp Constant"},
    };
    std::vector<VariableName> variables;
    variables.reserve(std::size(rows) + 2);
    for (auto const& [key, name] : rows)
        variables.push_back({key, translate(name)});
    // This key is a temporary string made here; as a row in the table of references above it would
    // be left dangling.
    variables.push_back({"60/" + kSPEED, translate("Pace")});
    variables.push_back({vGENDER, translate("Gender")});
    return variables;
}

// The array size must match the rows: a missing row would leave an entry with an empty key and the
// range 0 to 0, and an extra one does not compile. Being static, the table gives row addresses
// that callers may hold on to.
std::array<VXValidateChannel, 20> const& validateChannel()
{
    static std::array<VXValidateChannel, 20> const rows = {{
        {kPOWER, 0, 4094},
        {kHEARTRATE, 0, 254},
        {kCADENCE, 0, 254},
        {kSPEED, 0, 144},
        {kTORQUE, 0, 462},
        {kALTITUDE, -15000, 52428},
        {kTEMPERATURE, -50, 100},
        {kLATITUDE, -90, 90},
        {kLONGITUDE, -180, 180},
        {kPOWERBALANCE, 0, 1},
        {kTELEFT, 0, 1},
        {kTERIGHT, 0, 1},
        {kPSLEFT, 0, 1},
        {kPSRIGHT, 0, 1},
        {kPEDALSMOOTHNESS, 0, 1},
        {kTORQUELEFT, -2048, 2047},
        {kTORQUERIGHT, -2048, 2047},
        {kFORCELEFT, -2048, 2047},
        {kFORCERIGHT, -2048, 2047},
        {kCRANKPOSITION, 0, 359.9},
    }};
    return rows;
}

} // namespace

// Scans the whole table and keeps the longest key that begins the name, so a specific key wins
// over a shorter one it starts with, wherever the two stand in the table.
std::string displayNameFromVariableName(std::string const& name)
{
    static std::vector<VariableName> const variables = buildVariables();
    VariableName const* best = nullptr;
    for (auto const& row : variables) {
        if ((best == nullptr || row.key.size() > best->key.size()) && startsWith(name, row.key))
            best = &row;
    }
    return best != nullptr ? best->displayName : name;
}

// Cuts at each comma or closing parenthesis after the first opening one. In "fn(a,b)" the head
// ends at index 2 and the cuts at 4 and 6 give "a" and "b". "fn()" yields "fn" and an empty part,
// so it counts 2. The text must not be an element of parts, which is emptied before the text is
// read.
unsigned int parseVariableName(std::string const& text, std::vector<std::string>& parts)
{
    parts.clear();
    size_t open = text.find('(');
    if (open == std::string::npos) {
        parts.push_back(text);
        return 1;
    }
    parts.push_back(text.substr(0, open));
    size_t start = open + 1;
    for (;;) {
        size_t end = text.find_first_of(",)", start);
        // Without a further separator any remaining text becomes the last part, so an unclosed
        // "fn(a" still gives "fn" and "a".
        if (end == std::string::npos) {
            if (start < text.size())
                parts.push_back(text.substr(start));
            break;
        }
        // Nested calls are cut flat: "f(g(x),y)" gives "f", "g(x", an empty part and "y".
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return static_cast<unsigned int>(parts.size());
}

namespace {

// startsWith inlined: the order of frame vectors asks it a dozen times per name compared, and
// most names differ from a prefix in their first letter.
inline bool beginsWith(std::string const& name, std::string const& prefix)
{
    // An empty prefix matches nothing, so a key without text cannot claim every name. The size
    // test also ensures that name[0] exists.
    return !prefix.empty() && name.size() >= prefix.size() && name[0] == prefix[0] &&
           name.compare(0, prefix.size(), prefix) == 0;
}

// Whether a name may start with one of the ordered prefixes below. The frames' own names ("x",
// "y", "unitsy") start with none, and a frame's map compares them often. Should a prefix read
// empty (a call before the channel constants exist), every name is tested in full.
bool mayHaveOrderedPrefix(std::string const& name)
{
    static std::array<bool, 256> const firsts = [] {
        std::array<bool, 256> table{};
        for (std::string const* prefix : {&kPOWER, &kHEARTRATE, &kCADENCE, &kSPEED, &kRUNPACE, &kSWIMPACE, &kROWPACE,
                                          &kALTITUDE, &kTEMPERATURE, &kTORQUE, &kLATITUDE, &kLONGITUDE, &kTIME,
                                          &kDISTANCE}) {
            if (prefix->empty()) {
                // Once marked in full the table stays so. The answers remain the same, and just
                // the quick rejection is lost.
                table.fill(true);
                break;
            }
            // A plain char may be signed, and a byte above 127 would then index before the table;
            // the lookup below converts the same way.
            table[static_cast<unsigned char>((*prefix)[0])] = true;
        }
        return table;
    }();
    return !name.empty() && firsts[static_cast<unsigned char>(name[0])];
}

} // namespace

// The first matching test decides. Every prefix tested here must also stand in the list of
// mayHaveOrderedPrefix; one added only here would give 99 for names whose first letter is not
// marked there.
unsigned int orderFromChannelName(std::string const& name)
{
    if (!mayHaveOrderedPrefix(name))
        return 99;
    if (beginsWith(name, kPOWER))
        return 0;
    if (beginsWith(name, kHEARTRATE))
        return 1;
    if (beginsWith(name, kCADENCE))
        return 2;
    if (beginsWith(name, kSPEED) || beginsWith(name, kRUNPACE) || beginsWith(name, kSWIMPACE) || beginsWith(name, kROWPACE))
        return 3;
    if (beginsWith(name, kALTITUDE))
        return 4;
    if (beginsWith(name, kTEMPERATURE))
        return 5;
    if (beginsWith(name, kTORQUE))
        return 6;
    if (beginsWith(name, kLATITUDE))
        return 7;
    if (beginsWith(name, kLONGITUDE))
        return 8;
    if (beginsWith(name, kTIME))
        return 9;
    if (beginsWith(name, kDISTANCE))
        return 10;
    return 99;
}

VXColor colorFromChannelName(std::string const& name)
{
    if (startsWith(name, kPOWER))
        return colorPower;
    if (startsWith(name, kHEARTRATE))
        return colorHeartRate;
    if (startsWith(name, kCADENCE))
        return colorCadence;
    if (startsWith(name, kSPEED))
        return colorSpeed;
    // The pace computed from speed is matched as a whole name, the key that buildVariables lists
    // as Pace. It puts "60/" before the speed key, so the prefix test for kSPEED misses it.
    if (startsWith(name, kRUNPACE) || startsWith(name, kROWPACE) || startsWith(name, kSWIMPACE) || name == "60/" + kSPEED)
        return colorSpeed;
    if (startsWith(name, kALTITUDE))
        return colorAltitude;
    if (startsWith(name, kTEMPERATURE))
        return colorTemperature;
    return VXColor::colorWithString("#CCCCCC", 1);
}

bool isWorkoutChannel(std::string const& name)
{
    static std::string const* const channels[] = {
        &kPOWER, &kHEARTRATE, &kCADENCE, &kSPEED, &kTORQUE, &kALTITUDE, &kTEMPERATURE,
        &kLATITUDE, &kLONGITUDE, &kTIME, &kDISTANCE, &kPOWERBALANCE, &kTELEFT, &kTERIGHT,
        &kPSLEFT, &kPSRIGHT, &kPEDALSMOOTHNESS, &kVERTICALOSCILLATION, &kSTANCETIME, &kRUNSMOOTHNESS, &kRAPOWER4,
        &kCPV, &kAEPF, &kMEPFLEFT, &kGPRLEFT, &kGPALEFT, &kMEPFRIGHT, &kGPRRIGHT,
        &kGPARIGHT, &kRAGPACE, &kTORQUELEFT, &kTORQUERIGHT, &kFORCELEFT, &kFORCERIGHT, &kCRANKPOSITION,
        &kKILEFT, &kKIRIGHT, &kDELTATIME, &kSMOOTHEDALTITUDE, &kSTROKECOUNT, &kSTROKETYPE,
    };
    for (std::string const* channel : channels) {
        if (startsWith(name, *channel))
            return true;
    }
    return false;
}

bool isTimeChannel(std::string const& name)
{
    return startsWith(name, kTIME);
}

bool isDistanceChannel(std::string const& name)
{
    return startsWith(name, kDISTANCE);
}

bool isPositionChannel(std::string const& name)
{
    return startsWith(name, kLONGITUDE) || startsWith(name, kLATITUDE);
}

bool isHiddenChannel(std::string const& name)
{
    return !name.empty() && name[0] == '_';
}

bool isGraphChannel(std::string const& name)
{
    // The workout list itself holds the time, distance and position keys, so they have to be taken
    // out again here.
    return isWorkoutChannel(name) && !isTimeChannel(name) && !isDistanceChannel(name) &&
           !isPositionChannel(name) && !isHiddenChannel(name);
}

unsigned int orderFromRangeTag(std::string const& tag)
{
    if (tag == rTRANSIENT)
        return 0;
    if (tag == rUSER)
        return 1;
    if (tag == rBESTS)
        return 2;
    if (tag == rDEVICE)
        return 3;
    if (tag == rINTERVALS)
        return 4;
    if (tag == rSEGMENTS)
        return 6;
    if (tag == rCLIMBS)
        return 7;
    return 99;
}

// Compares whole keys, so a derived name such as "power60" has no row although it has an order and
// a colour. The pointer leads into the static table, and the caller must not free it.
VXValidateChannel const* validateChannelRow(std::string const& key)
{
    for (auto const& row : validateChannel()) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

std::vector<std::string> graphChannelsBelowZero()
{
    std::vector<std::string> keys;
    // Latitude and longitude have negative minimums too; isGraphChannel is what keeps them out.
    for (auto const& row : validateChannel())
        if (row.minimum < 0 && isGraphChannel(row.key))
            keys.push_back(row.key);
    return keys;
}

double fixChannelValue(std::string const& key, double value)
{
    // The table is built on the first call, whatever the value.
    VXValidateChannel const* row = validateChannelRow(key);
    // The row pointer selects the header's overload, so this does not call itself. A heart rate of
    // 300 comes back as 254.
    return fixChannelValue(row, value);
}

void fixChannelValues(std::string const& key, double* values, std::size_t count)
{
    fixChannelValues(validateChannelRow(key), values, count);
}

// Gives each sample the same result as the single-value overload in the header. Cadence, with the
// range 0 to 254, turns -3 into 0 and 300 into 254.
void fixChannelValues(VXValidateChannel const* row, double* values, std::size_t count)
{
    if (row == nullptr || values == nullptr)
        return;
    // Held in locals because the loop writes doubles: the compiler might otherwise have to assume
    // that a write to values changes the row's limits.
    double const minimum = row->minimum;
    double const maximum = row->maximum;
    // Branch-free, so the loop vectorises; NaN fails both tests and stays.
    for (std::size_t i = 0; i < count; ++i) {
        double const v = values[i];
        double c = v < minimum ? minimum : v;
        c = c > maximum ? maximum : c;
        // The not-available value lies above every maximum in the table and has been clamped in c,
        // so the original is put back. Otherwise gaps would turn into real-looking samples at the
        // limit.
        values[i] = v == DBL_MAX ? v : c;
    }
}

std::string convertOldUnitsToNewUnits(std::uint32_t code)
{
    for (auto const& row : oldUnitsToNewUnits) {
        if (row.code == code)
            return row.tag;
    }
    return std::string();
}

// Returns a reference to a vocabulary constant and never to the argument, so the result outlives a
// temporary passed in.
std::string const& subsportToSport(std::string const& subsport)
{
    if (subsport == sportROADBIKE || subsport == sportMOUNTAINBIKE)
        return xBIKE;
    if (subsport == sportRUN || subsport == sportWALK)
        return xRUN;
    if (subsport == sportSWIM)
        return xSWIM;
    if (subsport == sportXCSKI)
        return xSKI;
    if (subsport == sportROW)
        return xROW;
    return xOTHER;
}

std::string vantixVersionString()
{
    // Both macros are filled in when this source is compiled, so a build that reuses its object
    // file keeps the earlier stamp.
    return stringFormat("Vantix RELEASE %s %s", __DATE__, __TIME__);
}

char const* archiveTypeToString(unsigned int type)
{
    switch (type) {
    case 0:
        return "UINT";
    case 1:
        return "INT";
    case 2:
        return "DOUBLE";
    case 3:
        return "STRING";
    case 4:
        return "STRUCT";
    case 5:
        return "VECTOR";
    default:
        return "?";
    }
}

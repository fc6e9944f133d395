/*
 * Pins down the free functions that interpret channel, variable, range and sport names, clamp
 * channel samples and translate legacy unit codes. Most tests loop over a table of inputs and
 * expected results and print the input on failure. The functions match names by different rules:
 * display names take the longest key that begins the name, channel order goes by prefix, and
 * clamping, range tags and sports need the whole text. Samples equal to DBL_MAX stand for "not
 * available" and must come through clamping unchanged.
 */
#include "vocabulary/VXChannelHelpers.h"

#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// The mark for a missing sample. It is finite and larger than any channel's maximum, so a plain
// clamp would turn it into a believable reading.
constexpr double kNA = DBL_MAX;

// First in this file, so that the tables are built while several threads race for them.
TEST(VXChannelHelpers, TablesAreBuiltAndReadConcurrently)
{
    constexpr int kThreads = 8;
    // Keeps the threads waiting until all of them exist; otherwise the first could finish building
    // the tables before the others began.
    std::atomic<bool> go{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 2000; ++i) {
                // Odd and even threads ask for different keys, so the first lookups do not all
                // take the same path through the table.
                if (displayNameFromVariableName(t % 2 ? "torqueleft" : "60/speed") != (t % 2 ? "Left Torque" : "Pace"))
                    ++failures;
                // 5000 to 6999 all lie above the power limit, so each call must give 4094.
                if (fixChannelValue(kPOWER, 5000 + i) != 4094)
                    ++failures;
                // Compares the function with the table it reads; the remainder keeps the index
                // within the 70 entries.
                if (convertOldUnitsToNewUnits(i % 70) != oldUnitsToNewUnits[i % 70].tag)
                    ++failures;
                if (orderFromChannelName(kSWIMPACE) != 3)
                    ++failures;
            }
        });
    }
    go = true;
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST(VXChannelHelpers, DisplayNamesOfEveryKey)
{
    struct Row {
        char const* key;
        char const* name;
    };
    // Names are not unique: elapseddistance and distance both read "Distance". A display name
    // therefore cannot be turned back into its key.
    Row const rows[] = {
        {"power", "Power"}, {"heartrate", "Heart Rate"}, {"cadence", "Cadence"}, {"speed", "Speed"},
        {"torque", "Torque"}, {"elevation", "Elevation"}, {"temperature", "Temperature"},
        {"elapsedtime", "Elapsed Time"}, {"elapseddistance", "Distance"}, {"latitude", "Latitude"},
        {"longitude", "Longitude"}, {"balance", "Power Balance"}, {"effectivenessleft", "Left Effectiveness"},
        {"effectivenessright", "Right Effectiveness"}, {"smoothnessleft", "Left Smoothness"},
        {"smoothnessright", "Right Smoothness"}, {"smoothness", "Smoothness"},
        {"verticaloscillation", "Vertical Oscillation"}, {"stancetime", "Stance Time"},
        {"runsmoothness", "Run Smoothness"}, {"torqueleft", "Left Torque"}, {"torqueright", "Right Torque"},
        {"forceleft", "Left Force"}, {"forceright", "Right Force"}, {"crankposition", "Crank Position"},
        {"cpv", "Circumferential Pedal Velocity"}, {"aepf", "Average Effective Pedal Force"},
        {"mepfleft", "Left Maximum Effective Pedal Force"}, {"gprleft", "Left Gross Power Released"},
        {"gpaleft", "Left Gross Power Absorved"}, {"mepfright", "Right Maximum Effective Pedal Force"},
        {"gprright", "Right Gross Power Released"}, {"gparight", "Right Gross Power Absorved"},
        {"kiright", "Kurtotic Index Right"}, {"kileft", "Kurtotic Index Left"},
        {"strokecount", "Stroke Count"}, {"stroketype", "Stroke Type"}, {"elapsedduration", "Duration"},
        {"movingduration", "Moving Duration"}, {"pedalingduration", "Pedaling Duration"},
        {"tssduration", "TSS Duration"}, {"duration", "Recording Duration"}, {"distance", "Distance"},
        {"work", "Work"}, {"np", "NP"}, {"tss", "TSS"}, {"if", "IF"}, {"vi", "VI"}, {"ef", "EF"},
        {"pwhr", "Pw:HR"}, {"ngp", "NGP"}, {"pahr", "Pace Pulse"}, {"grade", "Gradient"},
        {"elevationchange", "Elevation Change"}, {"climbing", "Climbing"}, {"descending", "Descending"},
        {"vam", "VAM"}, {"weight", "Weight"}, {"age", "Age"}, {"sftp", "FTP"}, {"thr", "THR"},
        {"mhr", "MHR"}, {"tpace", "Threshold Run Pace"}, {"tswimpace", "Threshold Swim Pace"},
        {"tcadence", "Threshold Cadence"}, {"tl", "Training Load"}, {"ramp", "Ramp Rate"},
        {"pdftp", "Modeled FTP"}, {"phenotype", "Phenotype"}, {"frc", "FRC"}, {"pmax", "Pmax"},
        {"date", "Date"}, {"cranklength", "Crank Length"}, {"atlconstant", "ATL Constant"},
        {"ctlconstant", "CTL Constant"}, {"rampconstant", "Ramp Constant"}, {"60/speed", "Pace"},
        {"gender", "Gender"},
    };
    for (auto const& row : rows)
        EXPECT_EQ(displayNameFromVariableName(row.key), row.name) << row.key;
}

// Some keys begin other keys, so the first match is not good enough. rampconstant starts with
// ramp, and stopping there would show "Ramp Rate" instead of "Ramp Constant". Whatever follows the
// matched key is dropped, as in power60, and a name that no key begins is returned as it is.
TEST(VXChannelHelpers, DisplayNameTakesTheLongestKeyThatBeginsTheName)
{
    struct Case {
        std::string name;
        char const* expected;
    };
    Case const cases[] = {
        {kTORQUELEFT, "Left Torque"},
        {kTORQUE, "Torque"},
        {vELEVATIONCHANGE, "Elevation Change"},
        {kALTITUDE + "x", "Elevation"},
        {vRAMPCONSTANT, "Ramp Constant"},
        {vRAMP, "Ramp Rate"},
        {kPSLEFT, "Left Smoothness"},
        {kPEDALSMOOTHNESS, "Smoothness"},
        {"power60", "Power"},
        {"60/speed", "Pace"},
        {"60/speedy", "Pace"},
        {"tssduration2", "TSS Duration"},
        {"xyz", "xyz"},
        {"Power", "Power"},  // case matters: not a key, shown as itself
        {"", ""},
    };
    for (auto const& c : cases)
        EXPECT_EQ(displayNameFromVariableName(c.name), c.expected) << c.name;
}

// The first "(" ends the head. After it, each "," or ")" closes a part, even an empty one, and
// text left at the end is added only if there is some. So fn() gives an empty argument while fn(
// gives none. Nested brackets are not understood: in fn(g(a),b) the ")" closes "g(a", the comma
// right behind it closes an empty part, and then b follows.
TEST(VXChannelHelpers, ParseVariableNameSplitsHeadAndArguments)
{
    struct Case {
        char const* text;
        std::vector<std::string> parts;
    };
    Case const cases[] = {
        {"power", {"power"}},
        {"", {""}},
        {"power(60)", {"power", "60"}},
        {"fn(a,b)", {"fn", "a", "b"}},
        {"fn()", {"fn", ""}},
        {"fn(a,b)x", {"fn", "a", "b", "x"}},
        {"fn(a", {"fn", "a"}},
        {"fn(", {"fn"}},
        {"(a)", {"", "a"}},
        {"fn(,,)", {"fn", "", "", ""}},
        {"fn(g(a),b)", {"fn", "g(a", "", "b"}},
    };
    // Starts with a leftover entry and is reused for all cases, so the function must empty it
    // before filling it.
    std::vector<std::string> parts{"stale"};
    for (auto const& c : cases) {
        EXPECT_EQ(parseVariableName(c.text, parts), c.parts.size()) << c.text;
        EXPECT_EQ(parts, c.parts) << c.text;
    }
}

// A channel takes the order of the key that begins its name, so speed with a suffix stays at 3 and
// left torque sorts with torque at 6. The run, swim and row paces share the 3 of speed. Names
// without a match get 99, which puts them behind the highest listed order, 10.
TEST(VXChannelHelpers, OrderFromChannelNameByPrefix)
{
    struct Case {
        std::string name;
        unsigned int order;
    };
    Case const cases[] = {
        {kPOWER, 0}, {"power_60", 0}, {kHEARTRATE, 1}, {kCADENCE, 2}, {kSPEED, 3}, {kSPEED + "avg", 3},
        {kRUNPACE, 3}, {kSWIMPACE, 3}, {kROWPACE, 3}, {kALTITUDE, 4}, {kTEMPERATURE, 5},
        {kTORQUE, 6}, {kTORQUELEFT, 6}, {kLATITUDE, 7}, {kLONGITUDE, 8}, {kTIME, 9}, {kDISTANCE, 10},
        {kDELTATIME, 99}, {kSMOOTHEDALTITUDE, 99}, {kPOWERBALANCE, 99}, {"Power", 99}, {"", 99},
    };
    for (auto const& c : cases)
        EXPECT_EQ(orderFromChannelName(c.name), c.order) << c.name;
}

TEST(VXChannelHelpers, ColorFromChannelName)
{
    struct Case {
        std::string name;
        // A reference, so the colour must outlive the table; the local grey is declared before the
        // cases for that reason.
        VXColor const& color;
    };
    VXColor const grey = VXColor::colorWithString("#CCCCCC", 1);
    // Prefixes count here too, as heart rate with a 2 appended shows, but 60/speed must match as a
    // whole: with one more letter it falls back to grey.
    Case const cases[] = {
        {kPOWER, colorPower},
        {kHEARTRATE + "2", colorHeartRate},
        {kCADENCE, colorCadence},
        {kSPEED, colorSpeed},
        {kRUNPACE, colorSpeed},
        {kROWPACE, colorSpeed},
        {kSWIMPACE, colorSpeed},
        {"60/speed", colorSpeed},
        {"60/speedx", grey},
        {kALTITUDE, colorAltitude},
        {kTEMPERATURE, colorTemperature},
        {kTORQUE, grey},
        {"", grey},
    };
    for (auto const& c : cases) {
        VXColor const got = colorFromChannelName(c.name);
        EXPECT_FALSE(got != c.color) << c.name;
    }
    // 0xCC is 204, and 204 / 255 = 0.8: colour components run from 0 to 1.
    EXPECT_FLOAT_EQ(grey.red(), 0xCC / 255.0f);
    EXPECT_FLOAT_EQ(grey.alpha(), 1.0f);
}

TEST(VXChannelHelpers, ChannelClasses)
{
    EXPECT_TRUE(isTimeChannel(kTIME));
    // Prefix matching again, so a numbered time channel still counts as time.
    EXPECT_TRUE(isTimeChannel(kTIME + "2"));
    EXPECT_FALSE(isTimeChannel("time"));
    EXPECT_TRUE(isDistanceChannel(kDISTANCE));
    // The recorded distance channel and the distance variable have different keys, and only the
    // channel qualifies.
    EXPECT_FALSE(isDistanceChannel(vDISTANCE));
    EXPECT_TRUE(isPositionChannel(kLATITUDE));
    EXPECT_TRUE(isPositionChannel(kLONGITUDE));
    EXPECT_FALSE(isPositionChannel(kALTITUDE));
    EXPECT_FALSE(isTimeChannel(""));
    EXPECT_FALSE(isDistanceChannel(""));
    EXPECT_FALSE(isPositionChannel(""));

    // Pointers to the key constants, which avoids copying the strings. These are the channels that
    // must stay visible; a key wrongly treated as hidden fails here under its own name.
    std::vector<std::string const*> const channels = {&kPOWER, &kHEARTRATE, &kCADENCE, &kSPEED,
        &kTORQUE, &kALTITUDE, &kTEMPERATURE, &kLATITUDE, &kLONGITUDE, &kTIME, &kDISTANCE,
        &kPOWERBALANCE, &kTELEFT, &kTERIGHT, &kPSLEFT, &kPSRIGHT, &kPEDALSMOOTHNESS,
        &kVERTICALOSCILLATION, &kSTANCETIME, &kRUNSMOOTHNESS, &kTORQUELEFT, &kTORQUERIGHT,
        &kFORCELEFT, &kFORCERIGHT, &kCRANKPOSITION, &kDELTATIME, &kSTROKECOUNT, &kSTROKETYPE,
        &kRUNPACE, &kSWIMPACE, &kROWPACE, &kCPV, &kAEPF, &kMEPFLEFT, &kGPRLEFT, &kGPALEFT,
        &kMEPFRIGHT, &kGPRRIGHT, &kGPARIGHT, &kKIRIGHT, &kKILEFT};
    for (auto const* key : channels)
        EXPECT_FALSE(isHiddenChannel(*key)) << *key;
    for (auto const* key : {&kSMOOTHEDALTITUDE, &kRAPOWER4, &kRAGPACE})
        EXPECT_TRUE(isHiddenChannel(*key)) << *key;
    EXPECT_FALSE(isHiddenChannel(""));
}

// The leading tab is part of the tag: without it, "user" is unknown and gets 99. Unlike channel
// order, a longer text that merely begins with a known tag is unknown as well.
TEST(VXChannelHelpers, OrderFromRangeTagComparesWholeTexts)
{
    struct Case {
        std::string tag;
        unsigned int order;
    };
    Case const cases[] = {
        {"\ttransient", 0}, {rTRANSIENT, 0}, {"\tuser", 1}, {rUSER, 1}, {"\tbest", 2}, {rBESTS, 2},
        {"\tdevice", 3}, {"\tintervals", 4}, {"\tsegments", 6}, {"\tclimbs", 7}, {"\tmatches", 99},
        {"user", 99}, {"transient", 99}, {rBESTS + "power", 99}, {"\tUser", 99}, {"", 99},
        {rALL, 99},
    };
    for (auto const& c : cases)
        EXPECT_EQ(orderFromRangeTag(c.tag), c.order) << c.tag;
}

// The key is a std::string and not a char pointer, so that a case can be built by appending to a
// constant.
struct Clamp {
    std::string key;
    double value;
    double expected;
};

// Probes each limit row below, on, between and above its bounds, then with the special doubles,
// and finally checks that validateChannelRow reports the same bounds.
TEST(VXChannelHelpers, FixChannelValueClampsIntoEveryRow)
{
    struct Row {
        char const* key;
        double minimum;
        double maximum;
    };
    Row const rows[] = {
        {"power", 0, 4094}, {"heartrate", 0, 254}, {"cadence", 0, 254}, {"speed", 0, 144},
        {"torque", 0, 462}, {"elevation", -15000, 52428}, {"temperature", -50, 100},
        {"latitude", -90, 90}, {"longitude", -180, 180}, {"balance", 0, 1},
        {"effectivenessleft", 0, 1}, {"effectivenessright", 0, 1}, {"smoothnessleft", 0, 1},
        {"smoothnessright", 0, 1}, {"smoothness", 0, 1}, {"torqueleft", -2048, 2047},
        {"torqueright", -2048, 2047}, {"forceleft", -2048, 2047}, {"forceright", -2048, 2047},
        {"crankposition", 0, 359.9},
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.key);
        // A value well inside the range, 2047 for power and 18714 for elevation, which must come
        // back exactly.
        double const mid = (r.minimum + r.maximum) / 2;
        EXPECT_EQ(fixChannelValue(r.key, r.minimum - 1), r.minimum);
        EXPECT_EQ(fixChannelValue(r.key, r.minimum), r.minimum);
        EXPECT_EQ(fixChannelValue(r.key, mid), mid);
        EXPECT_EQ(fixChannelValue(r.key, r.maximum), r.maximum);
        // Half a unit over is enough to be clamped: 4094.5 becomes 4094, and a crank position of
        // 360.4 becomes 359.9.
        EXPECT_EQ(fixChannelValue(r.key, r.maximum + 0.5), r.maximum);
        // The missing mark has to be recognised before the clamp, because it exceeds the maximum
        // of every row.
        EXPECT_EQ(fixChannelValue(r.key, kNA), kNA);
        // Infinity is not the missing mark and is pulled to the nearest bound like any other
        // value.
        EXPECT_EQ(fixChannelValue(r.key, std::numeric_limits<double>::infinity()), r.maximum);
        EXPECT_EQ(fixChannelValue(r.key, -std::numeric_limits<double>::infinity()), r.minimum);
        // NaN passes through. It equals nothing, itself included, so it needs isnan instead of an
        // equality check.
        EXPECT_TRUE(std::isnan(fixChannelValue(r.key, std::nan(""))));
        VXValidateChannel const* row = validateChannelRow(r.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->minimum, r.minimum);
        EXPECT_EQ(row->maximum, r.maximum);
    }
}

TEST(VXChannelHelpers, FixChannelValueEdgeCases)
{
    Clamp const cases[] = {
        {kPOWER, 5000, 4094},
        {kPOWER, -3, 0},
        {kALTITUDE, -20000, -15000},
        {kCRANKPOSITION, 360, 359.9},
        {kHEARTRATE, 255, 254},
        {kPOWER + "x", 5000, 5000},   // exact key, not a prefix
        {"Power", 5000, 5000},
        {kRUNPACE, -7, -7},           // no row
        {"", 1e9, 1e9},
        {kDELTATIME, kNA, kNA},
    };
    for (auto const& c : cases)
        EXPECT_EQ(fixChannelValue(c.key, c.value), c.expected) << c.key << " " << c.value;
    // Limits are found by exact key only; a key without a row gives null.
    EXPECT_EQ(validateChannelRow(kPOWER + "x"), nullptr);
    // A null row, the result of such a failed lookup, means no limits, so the value comes back
    // unchanged.
    EXPECT_EQ(fixChannelValue(nullptr, 1e12), 1e12);
    // the largest finite double is not available; the lowest is an ordinary value
    EXPECT_EQ(fixChannelValue(kPOWER, -DBL_MAX), 0);
}

// Runs the same samples through the array version and the single version and demands equal
// results. The run pace key has no limit row and covers the case where the array must stay
// untouched.
TEST(VXChannelHelpers, BulkFixMatchesTheSingleValueCall)
{
    std::vector<double> samples = {-5, 0, 1, 250, 4094, 4094.5, 5000, kNA, -DBL_MAX,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan(""), 0.25};
    for (auto const* key : {&kPOWER, &kALTITUDE, &kPOWERBALANCE, &kCRANKPOSITION, &kRUNPACE}) {
        // A fresh copy for each key, because the call overwrites the array in place.
        std::vector<double> bulk = samples;
        fixChannelValues(*key, bulk.data(), bulk.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            double const single = fixChannelValue(*key, samples[i]);
            if (std::isnan(single))
                EXPECT_TRUE(std::isnan(bulk[i])) << *key << " #" << i;
            else
                EXPECT_EQ(bulk[i], single) << *key << " #" << i;
        }
    }
    // A null array is allowed when the count is zero.
    fixChannelValues(kPOWER, nullptr, 0);
    // The cast selects the overload that takes a row instead of a key.
    fixChannelValues(static_cast<VXValidateChannel const*>(nullptr), samples.data(), samples.size());
    // Sample 6 is 5000, above the power maximum, so it would show if the null row had clamped
    // anything.
    EXPECT_EQ(samples[6], 5000);
}

TEST(VXChannelHelpers, LegacyUnitCodesMapToTheirTags)
{
    // The position in the array is the legacy code, so an entry inserted in the middle would shift
    // the meaning of all codes behind it. Several codes share a tag, for example 28 and 67 with
    // KJ, so a tag does not lead back to one code.
    char const* const expected[70] = {
        "", "WATTS", "WATTSKG", "WATTSLB", "BPM", "PERCENT", "PERCENT", "RPM", "MPH", "KPH",
        "PACEMI", "PACEKM", "METERSPERSECOND", "LBIN", "NM", "CELSIUS", "FAHRENHEIT", "MI", "KM", "FT",
        "METERS", "PERCENT", "HHMMSS", "HHMMSS", "HHMMSS", "HHMMSS", "HMSLONG", "HMSSHORT", "KJ", "JKG",
        "N", "TSS", "NONE", "TSSPERDAY", "KG", "LB", "DEGREES", "NONE", "NONE", "METERSPERHOUR",
        "DATE", "WEEK", "MONTH", "YEAR", "YEARS", "BALANCE", "PERCENT", "PERCENT", "PERCENT", "PERCENT",
        "PERCENT", "NONE", "IN", "CM", "MILLISECONDS", "PERCENT", "SECONDS", "KM", "MI", "MM",
        "TSSPERDAY", "DEGREES", "PHENOTYPE", "WATTS_E", "WATTSKG_E", "KJ_E", "JKG_E", "KJ", "DEGREES", "WATTS4",
    };
    for (std::uint32_t code = 0; code < 70; ++code)
        EXPECT_EQ(convertOldUnitsToNewUnits(code), expected[code]) << "code " << code;
    EXPECT_EQ(convertOldUnitsToNewUnits(0), uINVALID);
    EXPECT_EQ(convertOldUnitsToNewUnits(69), uWATTS4);
    EXPECT_EQ(convertOldUnitsToNewUnits(63), uWATTS_E);
    // 70 is the first code past the table. The largest value would be -1 if read as signed, so it
    // also catches a range check made on a signed number.
    for (std::uint32_t code : {70u, 71u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu})
        EXPECT_EQ(convertOldUnitsToNewUnits(code), "") << code;
}

// Only whole, exactly spelled subsports are known; a different case or a trailing blank gives
// Other. "Bike" is the name of a sport and not of a subsport, so it gives Other too.
TEST(VXChannelHelpers, SubsportToSport)
{
    struct Case {
        std::string subsport;
        char const* sport;
    };
    Case const cases[] = {
        {"Road Bike", "Bike"}, {"Mountain Bike", "Bike"}, {"Run", "Run"}, {"Walk", "Run"},
        {"Swim", "Swim"}, {"XC Ski", "XC Ski"}, {"Row", "Row"}, {"Day Off", "Other"},
        {"Strength", "Other"}, {"Other", "Other"}, {"road bike", "Other"}, {"Road Bike ", "Other"},
        {"Bike", "Other"}, {"", "Other"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(subsportToSport(c.subsport), c.sport) << c.subsport;
}

TEST(VXChannelHelpers, VersionAndArchiveTypeTexts)
{
    std::string const version = vantixVersionString();
    // With a start position of 0, rfind can match only at the beginning, which makes this a test
    // for the prefix.
    EXPECT_EQ(version.rfind("Vantix RELEASE ", 0), 0u);
    // "Mmm dd yyyy hh:mm:ss" follows
    EXPECT_EQ(version.size(), std::string("Vantix RELEASE ").size() + 11 + 1 + 8) << version;
    // The third character from the end is the colon before the seconds, which shows that the text
    // really ends in a time and does not just have the right length.
    EXPECT_EQ(version[version.size() - 3], ':');

    // The index is the numeric archive type, so the order of these names matters.
    char const* const names[] = {"UINT", "INT", "DOUBLE", "STRING", "STRUCT", "VECTOR"};
    for (unsigned int type = 0; type < 6; ++type)
        EXPECT_STREQ(archiveTypeToString(type), names[type]);
    // Unknown types give a printable "?" and not a null pointer, so callers can put the result
    // straight into a message.
    for (unsigned int type : {6u, 7u, 255u, 0xFFFFFFFFu})
        EXPECT_STREQ(archiveTypeToString(type), "?");
}

} // namespace

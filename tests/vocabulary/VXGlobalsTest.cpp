/*
 * Pins the string constants of the vocabulary to their exact bytes, so that a changed value fails
 * a test before it reaches stored files or expressions. One table ties constants to literal
 * values, while the hand-kept lists channelKeys() and unitTags() feed checks on form, such as
 * permitted letters and suffixes. The unit list also serves as the reference for the legacy unit
 * rows, whose tags must appear in it. Nothing links the table to the lists, so a new constant has
 * to be added to each by hand. One string is joined before main() runs and examined later, which
 * tests initialisation order as well as content.
 */
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Range tags kept out of the public header.
extern std::string const& rREVIEW;
// These declarations have to stay at global scope, above the unnamed namespace. Inside it they
// would declare separate entities with internal linkage instead of naming the real constants. The
// type must match the definitions exactly, because the compiler has nothing here to compare it
// with.
extern std::string const& rINTERVALS;
extern std::string const& rCLIMBS;
extern std::string const& rSEGMENTS;
extern std::string const& rMATCHES;

namespace {

// Built during static initialisation of this file: the texts must already hold their values.
std::string const copiedAtStartup = kPOWER + "|" + uWATTS + "|" + xNA + "|" + rUSER;

// Ties one constant to its literal value. The reference member binds to the constant itself, so
// the comparison reads the live object and not a copy taken when the table was built.
struct Expected {
    std::string const& constant;
    // Spelled out by hand so that a failure message can name the constant. The value alone may not
    // identify it, since vDATE and xDATE both hold "date".
    char const* name;
    std::string value;
};

// The values are stored in files and typed in expressions: they must match to the byte.
std::vector<Expected> const& expectedTexts()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. It does not cover every constant the tests use: kGPRLEFT, kMEPFRIGHT and
    // kGPARIGHT appear only in channelKeys(), where their form is checked but not their exact
    // value.
    static std::vector<Expected> const table = {
        // channel keys, including those whose stem differs from the value
        {kPOWER, "kPOWER", "power"},
        {kHEARTRATE, "kHEARTRATE", "heartrate"},
        {kCADENCE, "kCADENCE", "cadence"},
        {kSPEED, "kSPEED", "speed"},
        {kTORQUE, "kTORQUE", "torque"},
        {kALTITUDE, "kALTITUDE", "elevation"},
        {kSMOOTHEDALTITUDE, "kSMOOTHEDALTITUDE", "_elevation"},
        {kTEMPERATURE, "kTEMPERATURE", "temperature"},
        {kLATITUDE, "kLATITUDE", "latitude"},
        {kLONGITUDE, "kLONGITUDE", "longitude"},
        {kTIME, "kTIME", "elapsedtime"},
        {kDISTANCE, "kDISTANCE", "elapseddistance"},
        {kPOWERBALANCE, "kPOWERBALANCE", "balance"},
        {kTELEFT, "kTELEFT", "effectivenessleft"},
        {kTERIGHT, "kTERIGHT", "effectivenessright"},
        {kPSLEFT, "kPSLEFT", "smoothnessleft"},
        {kPSRIGHT, "kPSRIGHT", "smoothnessright"},
        {kPEDALSMOOTHNESS, "kPEDALSMOOTHNESS", "smoothness"},
        {kVERTICALOSCILLATION, "kVERTICALOSCILLATION", "verticaloscillation"},
        {kSTANCETIME, "kSTANCETIME", "stancetime"},
        {kRUNSMOOTHNESS, "kRUNSMOOTHNESS", "runsmoothness"},
        {kTORQUELEFT, "kTORQUELEFT", "torqueleft"},
        {kTORQUERIGHT, "kTORQUERIGHT", "torqueright"},
        {kFORCELEFT, "kFORCELEFT", "forceleft"},
        {kFORCERIGHT, "kFORCERIGHT", "forceright"},
        {kCRANKPOSITION, "kCRANKPOSITION", "crankposition"},
        {kDELTATIME, "kDELTATIME", "deltatime"},
        {kSTROKECOUNT, "kSTROKECOUNT", "strokecount"},
        {kSTROKETYPE, "kSTROKETYPE", "stroketype"},
        {kRUNPACE, "kRUNPACE", "pace"},
        {kSWIMPACE, "kSWIMPACE", "swimpace"},
        {kROWPACE, "kROWPACE", "rowpace"},
        {kCPV, "kCPV", "cpv"},
        {kAEPF, "kAEPF", "aepf"},
        {kMEPFLEFT, "kMEPFLEFT", "mepfleft"},
        {kGPALEFT, "kGPALEFT", "gpaleft"},
        {kGPRRIGHT, "kGPRRIGHT", "gprright"},
        {kKIRIGHT, "kKIRIGHT", "kiright"},
        {kKILEFT, "kKILEFT", "kileft"},
        {kRAPOWER4, "kRAPOWER4", "_rapower4"},
        {kRAGPACE, "kRAGPACE", "_ragpace"},
        // variable keys
        {vTOTALDURATION, "vTOTALDURATION", "elapsedduration"},
        {vRECORDINGDURATION, "vRECORDINGDURATION", "duration"},
        {vPLANNEDDURATION, "vPLANNEDDURATION", "plannedduration"},
        {vDISTANCE, "vDISTANCE", "distance"},
        {vWORK, "vWORK", "work"},
        {vNP, "vNP", "np"},
        {vTSS, "vTSS", "tss"},
        {vIF, "vIF", "if"},
        {vPWHR, "vPWHR", "pwhr"},
        {vPAHR, "vPAHR", "pahr"},
        {vELEVATIONCHANGE, "vELEVATIONCHANGE", "elevationchange"},
        {vDESCENDING, "vDESCENDING", "descending"},
        {vCTLCONSTANT, "vCTLCONSTANT", "ctlconstant"},
        {vATLCONSTANT, "vATLCONSTANT", "atlconstant"},
        {vRAMPCONSTANT, "vRAMPCONSTANT", "rampconstant"},
        {vSFTP, "vSFTP", "sftp"},
        {vTCADENCE, "vTCADENCE", "tcadence"},
        {vTRUNPACE, "vTRUNPACE", "tpace"},
        {vTSWIMPACE, "vTSWIMPACE", "tswimpace"},
        {vPDFTP, "vPDFTP", "pdftp"},
        {vS, "vS", "s"},
        {vSUMSQR, "vSUMSQR", "sumsqr"},
        {vTRANSIENTRANGE, "vTRANSIENTRANGE", "transientrange"},
        {vDATE, "vDATE", "date"},
        {vCRANKLENGTH, "vCRANKLENGTH", "cranklength"},
        {vCHANNELS, "vCHANNELS", "channels"},
        {vGENDER, "vGENDER", "gender"},
        {vNOTES, "vNOTES", "notes"},
        {vDESC, "vDESC", "desc"},
        {vDESCRIPTION, "vDESCRIPTION", "description"},
        {vSUBSPORT, "vSUBSPORT", "subsport"},
        {vFILEPATH, "vFILEPATH", "filepath"},
        {vBUILD, "vBUILD", "createdbybuild"},
        // unit tags
        {uINVALID, "uINVALID", ""},
        {uNONE, "uNONE", "NONE"},
        {uWATTS, "uWATTS", "WATTS"},
        {uWATTS_E, "uWATTS_E", "WATTS_E"},
        {uWATTSKG_E, "uWATTSKG_E", "WATTSKG_E"},
        {uWATTS4, "uWATTS4", "WATTS4"},
        {uSPM, "uSPM", "SPM"},
        {uMETERSPERSECOND, "uMETERSPERSECOND", "METERSPERSECOND"},
        {uMETERSPERHOUR, "uMETERSPERHOUR", "METERSPERHOUR"},
        {uPACE100M, "uPACE100M", "PACE100M"},
        {uPACE500M, "uPACE500M", "PACE500M"},
        {uLBIN, "uLBIN", "LBIN"},
        {uHMSSHORT, "uHMSSHORT", "HMSSHORT"},
        {uKJ_E, "uKJ_E", "KJ_E"},
        {uJKG_E, "uJKG_E", "JKG_E"},
        {uKILOJOULES, "uKILOJOULES", "KILOJOULES"},
        {uKILOJOULES_E, "uKILOJOULES_E", "KILOJOULES_E"},
        {uN, "uN", "N"},
        {uTSSPERDAY, "uTSSPERDAY", "TSSPERDAY"},
        {uYEARS, "uYEARS", "YEARS"},
        {uPHENOTYPE, "uPHENOTYPE", "PHENOTYPE"},
        // range and period tags; the built-in ones begin with a TAB byte
        {rALL, "rALL", "all"},
        {rTHISNEXTWEEK, "rTHISNEXTWEEK", "thisnextweek"},
        {rLAST30DAYS, "rLAST30DAYS", "last30days"},
        {rLAST90DAYS, "rLAST90DAYS", "last90days"},
        {rYEARPREFIX, "rYEARPREFIX", "year"},
        {rPAST, "rPAST", "past"},
        {rFUTURE, "rFUTURE", "future"},
        {rTRANSIENT, "rTRANSIENT", "\ttransient"},
        {rUSER, "rUSER", "\tuser"},
        {rBESTS, "rBESTS", "\tbest"},
        {rDEVICE, "rDEVICE", "\tdevice"},
        {rINTERVALS, "rINTERVALS", "\tintervals"},
        {rCLIMBS, "rCLIMBS", "\tclimbs"},
        {rSEGMENTS, "rSEGMENTS", "\tsegments"},
        {rMATCHES, "rMATCHES", "\tmatches"},
        {rREVIEW, "rREVIEW", "review"},
        // action messages and metric ids
        {mCLICKED, "mCLICKED", "clicked"},
        {mLONGCLICKED, "mLONGCLICKED", "longclick"},
        {mCOMPLETETIMER, "mCOMPLETETIMER", "completetimer"},
        {mCHANGED, "mCHANGED", "changed"},
        {mDELETE, "mDELETE", "delete"},
        {mTOKENCHANGED, "mTOKENCHANGED", "tokenchanged"},
        {mCOMPLETED, "mCOMPLETED", "completed"},
        {mAUTOCOMPLETE, "mAUTOCOMPLETE", "autocomplete"},
        {mCTL, "mCTL", "metric_ctl"},
        {mS, "mS", "metric_s"},
        {mPHENOTYPE, "mPHENOTYPE", "metric_phenotype"},
        {mMEANMAX3600, "mMEANMAX3600", "metric_meanmax3600"},
        {mMEANMAX3600NP, "mMEANMAX3600NP", "metric_meanmax3600NP"},
        // widget tags
        {wDETAIL, "wDETAIL", "detailwidget"},
        {wFILTER, "wFILTER", "filterwidget"},
        {wSPORTFILTER, "wSPORTFILTER", "sportfilterwidget"},
        // command tags and identifiers
        {xNA, "xNA", "--"},
        {xALLATHLETES, "xALLATHLETES", "{allathletes}"},
        {xFACETVERT, "xFACETVERT", "vertical"},
        {xFACETHORZ, "xFACETHORZ", "horizontal"},
        {xARROWBUTTON, "xARROWBUTTON", "arrow"},
        {xSENDREL, "xSENDREL", "sendrel"},
        {xSYNCQL, "xSYNCQL", "syncquenlor"},
        {xCHECKFORUPDATES, "xCHECKFORUPDATES", "updates"},
        {xSORTNAME, "xSORTNAME", "name"},
        {xGRIDADDBUTTON, "xGRIDADDBUTTON", "gridadd"},
        {xGRIDDOWNBUTTON, "xGRIDDOWNBUTTON", "griddown"},
        {xCOMPLIANCENONE, "xCOMPLIANCENONE", "compliancenone"},
        {xINVALIDDOCUMENT, "xINVALIDDOCUMENT", "invaliddocument"},
        {xHOMEDOCUMENT, "xHOMEDOCUMENT", "homedocument"},
        {xATHLETELEVEL, "xATHLETELEVEL", "athletedocument"},
        {xWORKOUTLEVEL, "xWORKOUTLEVEL", "workoutdocument"},
        {xENTIREWORKOUT, "xENTIREWORKOUT", "Entire Workout"},
        {xBELOWRIGHT, "xBELOWRIGHT", "belowright"},
        // sports and sub-sports
        {xBIKE, "xBIKE", "Bike"},
        {sportROADBIKE, "sportROADBIKE", "Road Bike"},
        {sportMOUNTAINBIKE, "sportMOUNTAINBIKE", "Mountain Bike"},
        {sportWALK, "sportWALK", "Walk"},
        {xSKI, "xSKI", "XC Ski"},
        {sportDAYOFF, "sportDAYOFF", "Day Off"},
        {sportSTRENGTH, "sportSTRENGTH", "Strength"},
        {sportOTHER, "sportOTHER", "Other"},
        // font roles
        {fDEFAULT, "fDEFAULT", "default"},
        {fH1, "fH1", "h1"},
        {fH6, "fH6", "h6"},
    };
    return table;
}

// Uses EXPECT and not ASSERT, so a single run reports each constant that differs instead of
// stopping at the first.
TEST(VXGlobals, TextsMatchTheirStoredValuesByteForByte)
{
    for (auto const& e : expectedTexts()) {
        // The length check makes a difference visible that is hard to see in printed text:
        // "\tuser" has 5 bytes and "user" has 4.
        EXPECT_EQ(e.constant.size(), e.value.size()) << e.name;
        EXPECT_EQ(e.constant, e.value) << e.name;
    }
}

// C++ leaves the order of dynamic initialisation between translation units open, so a constant
// defined elsewhere as an ordinary global could still be unbuilt when copiedAtStartup is joined.
TEST(VXGlobals, TextsAreReadyDuringStaticInitialisation)
{
    // The comparison must use the string made at startup. Joining the constants again here would
    // prove nothing, because by the time a test runs they have been initialised anyway.
    EXPECT_EQ(copiedAtStartup, std::string("power|WATTS|--|\tuser"));
}

// The leading tab keeps a built-in tag from comparing equal to the same word without it, so code
// that trims white space from these tags would break the match.
TEST(VXGlobals, BuiltInRangeTagsBeginWithOneTab)
{
    for (std::string const* tag : {&rTRANSIENT, &rUSER, &rBESTS, &rDEVICE, &rINTERVALS, &rCLIMBS, &rSEGMENTS, &rMATCHES}) {
        // At least one byte has to follow the tab, otherwise the check on the second byte would
        // look at the terminator. A failure here ends the whole test, leaving the later tags
        // unchecked.
        ASSERT_GE(tag->size(), 2u);
        EXPECT_EQ((*tag)[0], '\x09') << *tag;
        EXPECT_NE((*tag)[1], '\t') << *tag;
    }
    // One tab plus the four letters of "user" make 5 bytes, and dropping the first byte with
    // substr(1) gives back the plain word.
    EXPECT_EQ(rUSER.size(), 5u);
    EXPECT_NE(rUSER, "user");
    EXPECT_EQ(rUSER.substr(1), "user");
    // The opposite rule for period tags: a tab may not occur at any position, not just at the
    // front. rREVIEW belongs to this group although it is declared beside the tabbed interval,
    // climb, segment and match tags.
    for (std::string const* period : {&rALL, &rTHISNEXTWEEK, &rTHISWEEK, &rLASTWEEK, &rLAST30DAYS, &rLAST90DAYS, &rTHISYEAR, &rYEARPREFIX, &rREVIEW, &rPAST, &rFUTURE})
        EXPECT_EQ(period->find('\t'), std::string::npos) << *period;
}

TEST(VXGlobals, MissingTextMarkerIsOneControlByte)
{
    EXPECT_EQ(std::strlen(VECTOR_STRING_NA), 1u);
    EXPECT_EQ(static_cast<unsigned char>(VECTOR_STRING_NA[0]), 0x1Au);
    // The two markers are not interchangeable: xNA is the two-character text "--", so a comparison
    // with one does not recognise the other.
    EXPECT_NE(std::string(VECTOR_STRING_NA), xNA);
}

// Several names share one text, so they collide wherever the value serves as a key: vDATE and
// xDATE would address the same map entry. Changing one name of a pair without the other breaks
// that equality.
TEST(VXGlobals, ConstantsWithEqualValuesCompareEqual)
{
    struct Pair {
        std::string const& a;
        std::string const& b;
        char const* value;
    };
    Pair const pairs[] = {
        {xRUN, sportRUN, "Run"},
        {xSWIM, sportSWIM, "Swim"},
        {xSKI, sportXCSKI, "XC Ski"},
        {xROW, sportROW, "Row"},
        {xOTHER, sportOTHER, "Other"},
        {vDATE, xDATE, "date"},
        {vDISTANCE, xDISTANCE, "distance"},
        {vDESCENDING, xDESCENDING, "descending"},
        {xDEFAULT, fDEFAULT, "default"},
        {xFACETHORZ, xHORIZONTAL, "horizontal"},
    };
    // The first check fixes the left side to the literal and the second carries that to the right
    // side. If both constants changed together, the second would still pass and only the first
    // would fail.
    for (auto const& p : pairs) {
        EXPECT_EQ(p.a, p.value);
        EXPECT_EQ(p.a, p.b);
    }
}

// With a start position of 0, rfind can match only at index 0, which makes it a prefix test that
// does not search the rest of the string. For instance, "torqueleft" gives 0 for "torque", and a
// string without that prefix gives npos.
TEST(VXGlobals, LongerChannelKeysBeginWithShorterOnes)
{
    // Readers that match by prefix must test the longer keys first.
    EXPECT_EQ(kTORQUELEFT.rfind(kTORQUE, 0), 0u);
    EXPECT_EQ(kTORQUERIGHT.rfind(kTORQUE, 0), 0u);
    // The constant names hide this overlap: kPSLEFT holds "smoothnessleft", which begins with the
    // "smoothness" of kPEDALSMOOTHNESS.
    EXPECT_EQ(kPSLEFT.rfind(kPEDALSMOOTHNESS, 0), 0u);
    EXPECT_EQ(kPSRIGHT.rfind(kPEDALSMOOTHNESS, 0), 0u);
    // Here the shorter key is a suffix, not a prefix. "_elevation" does not begin with
    // "elevation", but a substring search for "elevation" would find it at index 1.
    EXPECT_EQ(kSMOOTHEDALTITUDE, "_" + kALTITUDE);
}

// Returns pointers because a vector cannot hold references. They point at the constants
// themselves, so they stay usable after the returned vector is gone. Each call builds a new
// vector.
std::vector<std::string const*> channelKeys()
{
    return {&kPOWER, &kHEARTRATE, &kCADENCE, &kSPEED, &kTORQUE, &kALTITUDE, &kSMOOTHEDALTITUDE,
        &kTEMPERATURE, &kLATITUDE, &kLONGITUDE, &kTIME, &kDISTANCE, &kPOWERBALANCE, &kTELEFT,
        &kTERIGHT, &kPSLEFT, &kPSRIGHT, &kPEDALSMOOTHNESS, &kVERTICALOSCILLATION, &kSTANCETIME,
        &kRUNSMOOTHNESS, &kTORQUELEFT, &kTORQUERIGHT, &kFORCELEFT, &kFORCERIGHT, &kCRANKPOSITION,
        &kDELTATIME, &kSTROKECOUNT, &kSTROKETYPE, &kRUNPACE, &kSWIMPACE, &kROWPACE, &kCPV, &kAEPF,
        &kMEPFLEFT, &kGPRLEFT, &kGPALEFT, &kMEPFRIGHT, &kGPRRIGHT, &kGPARIGHT, &kKIRIGHT, &kKILEFT,
        &kRAPOWER4, &kRAGPACE};
}

// Serves both as the set whose spelling is checked and as the list of known tags for the legacy
// rows. uINVALID is left out, and the legacy test therefore skips an empty tag instead of looking
// it up.
std::vector<std::string const*> unitTags()
{
    return {&uNONE, &uWATTS, &uWATTSKG, &uWATTSLB, &uWATTS_E, &uWATTSKG_E, &uWATTS4, &uBPM, &uRPM,
        &uSPM, &uMPH, &uKPH, &uPACEMI, &uPACEKM, &uMETERSPERSECOND, &uMETERSPERHOUR, &uPACE100M,
        &uPACE500M, &uLBIN, &uNM, &uMI, &uKM, &uFT, &uMETERS, &uIN, &uCM, &uMM, &uCELSIUS,
        &uFAHRENHEIT, &uHHMMSS, &uHMSLONG, &uHMSSHORT, &uMILLISECONDS, &uSECONDS, &uKJ, &uJKG,
        &uKJ_E, &uJKG_E, &uKILOJOULES, &uKILOJOULES_E, &uN, &uTSS, &uTSSPERDAY, &uKG, &uLB, &uDATE, &uWEEK, &uMONTH, &uYEAR,
        &uYEARS, &uBALANCE, &uPERCENT, &uDEGREES, &uPHENOTYPE};
}

TEST(VXGlobals, FamiliesFollowTheirForm)
{
    // An empty string is rejected explicitly, since all_of returns true for an empty range. The
    // cast to unsigned char is needed because the cctype functions have undefined behaviour for
    // negative char values other than EOF.
    auto all = [](std::string const& s, auto pred) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [&](char c) { return pred(static_cast<unsigned char>(c)); });
    };
    for (auto const* key : channelKeys()) {
        EXPECT_TRUE(all(*key, [](unsigned char c) { return std::islower(c) || std::isdigit(c) || c == '_'; })) << *key;
        // The search starts at index 1, so a leading underscore as in "_rapower4" is allowed while
        // one further inside the key fails.
        EXPECT_EQ(key->find('_', 1), std::string::npos) << *key;
    }
    for (auto const* tag : unitTags())
        EXPECT_TRUE(all(*tag, [](unsigned char c) { return std::isupper(c) || std::isdigit(c) || c == '_'; })) << *tag;
    // a tag ending in "_E" is the plus-or-minus variant of an existing tag
    for (auto const* tag : unitTags()) {
        // The size condition ensures that something remains once the suffix is cut off: "WATTS_E"
        // has 7 bytes and leaves the 5 of "WATTS", which must itself be in the list.
        if (tag->size() > 2 && tag->ends_with("_E")) {
            std::string base = tag->substr(0, tag->size() - 2);
            // Held in a local so that begin() and end() belong to the same vector. Calling
            // unitTags() for each would give iterators into two different temporaries.
            auto tags = unitTags();
            EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [&](auto const* t) { return *t == base; })) << *tag;
        }
    }
    for (auto const* tag : {&wDETAIL, &wFILTER, &wSPORTFILTER})
        EXPECT_TRUE(tag->ends_with("widget")) << *tag;
}

TEST(VXGlobals, OnlyOneMetricIdHasUpperCaseLetters)
{
    std::vector<std::string const*> const metrics = {&mCTL, &mATL, &mTSB, &mRAMP, &mFRC, &mFTP, &mPMAX,
        &mTAU1, &mTAU2, &mDMAX, &mS, &mPHENOTYPE, &mMEANMAX5, &mMEANMAX60, &mMEANMAX300,
        &mMEANMAX1200, &mMEANMAX3600, &mMEANMAX3600NP};
    // Collects the offenders instead of asserting inside the loop, so the comparison afterwards
    // fails both when a second id gains a capital and when the expected one loses its own.
    std::vector<std::string> withUpper;
    for (auto const* id : metrics) {
        EXPECT_TRUE(id->starts_with("metric_")) << *id;
        if (std::any_of(id->begin(), id->end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            withUpper.push_back(*id);
    }
    EXPECT_EQ(withUpper, std::vector<std::string>{"metric_meanmax3600NP"});
    // Comparison is case-sensitive, so code that lower-cases metric ids before a lookup would no
    // longer find this one.
    EXPECT_NE(mMEANMAX3600NP, "metric_meanmax3600np");
}

// The expected bytes are written as escapes, so they do not depend on the encoding of the source
// file. UTF-8 needs three bytes for most of these characters, but two for the no-break space:
// U+00A0 becomes C2 A0.
TEST(VXGlobals, TypographicCharactersAreOneUtf8CharacterEach)
{
    struct Char {
        char const* text;
        char const* bytes;
    };
    Char const chars[] = {
        {xENSPACE, "\xE2\x80\x82"},
        {xEMSPACE, "\xE2\x80\x83"},
        {xTHIRDEMSPACE, "\xE2\x80\x84"},
        {xFOURTHEMSPACE, "\xE2\x80\x85"},
        {xSIXTHEMSPACE, "\xE2\x80\x86"},
        {xTHINSPACE, "\xE2\x80\x89"},
        {xHAIRSPACE, "\xE2\x80\x8A"},
        {xNONBREAKSPACE, "\xC2\xA0"},
        {xBLACKLARGECIRCLE, "\xE2\xAC\xA4"},
        {xBLACKCIRCLE, "\xE2\x97\x8F"},
        {xBULLET, "\xE2\x80\xA2"},
    };
    for (auto const& c : chars) {
        ASSERT_NE(c.text, nullptr);
        // Both sides are C strings, so STREQ is required to compare their contents. EXPECT_EQ
        // would compare the two addresses.
        EXPECT_STREQ(c.text, c.bytes);
    }
}

TEST(VXGlobals, LegacyUnitRowsHoldTheirCodeAndTag)
{
    // The position in this array is the legacy code: index 12 is "METERSPERSECOND" and index 46 is
    // "PERCENT". Order therefore matters, and an entry left out would shift those after it and
    // leave a null pointer at the end. The size 70 is repeated in the assertion and the loop
    // bound, and all three must change together.
    char const* const expected[70] = {
        "", "WATTS", "WATTSKG", "WATTSLB", "BPM", "PERCENT", "PERCENT", "RPM", "MPH", "KPH",
        "PACEMI", "PACEKM", "METERSPERSECOND", "LBIN", "NM", "CELSIUS", "FAHRENHEIT", "MI", "KM", "FT",
        "METERS", "PERCENT", "HHMMSS", "HHMMSS", "HHMMSS", "HHMMSS", "HMSLONG", "HMSSHORT", "KJ", "JKG",
        "N", "TSS", "NONE", "TSSPERDAY", "KG", "LB", "DEGREES", "NONE", "NONE", "METERSPERHOUR",
        "DATE", "WEEK", "MONTH", "YEAR", "YEARS", "BALANCE", "PERCENT", "PERCENT", "PERCENT", "PERCENT",
        "PERCENT", "NONE", "IN", "CM", "MILLISECONDS", "PERCENT", "SECONDS", "KM", "MI", "MM",
        "TSSPERDAY", "DEGREES", "PHENOTYPE", "WATTS_E", "WATTSKG_E", "KJ_E", "JKG_E", "KJ", "DEGREES", "WATTS4",
    };
    // Has to be an ASSERT, because the loop below indexes 70 rows and would read past the end of a
    // shorter table.
    ASSERT_EQ(oldUnitsToNewUnits.size(), 70u);
    std::map<std::string, int> uses;
    for (std::uint32_t i = 0; i < 70; ++i) {
        // Each row must sit at the index equal to its own code, which is what lets a code be used
        // directly as an index.
        EXPECT_EQ(oldUnitsToNewUnits[i].code, i);
        EXPECT_EQ(oldUnitsToNewUnits[i].tag, expected[i]) << "code " << i;
        ++uses[oldUnitsToNewUnits[i].tag];
    }
    // every tag in the table is a known unit tag (or the invalid one)
    auto tags = unitTags();
    for (auto const& use : uses) {
        auto const& tag = use.first; // a plain name, so the lambda may capture it
        if (!tag.empty()) {
            EXPECT_TRUE(std::any_of(tags.begin(), tags.end(), [&](auto const* t) { return *t == tag; })) << tag;
        }
    }
    // 42 tags occur once and 8 repeat, taking 9 + 4 + 4 + 3 rows and four pairs, which adds up to
    // 70 rows and 50 distinct tags. This check has to come before the lookups below, since
    // operator[] inserts an entry for an absent tag and would raise the size.
    EXPECT_EQ(uses.size(), 50u);
    EXPECT_EQ(uses[uPERCENT], 9);
    EXPECT_EQ(uses[uHHMMSS], 4);
    EXPECT_EQ(uses[uNONE], 4);
    EXPECT_EQ(uses[uDEGREES], 3);
    // Repeated tags mean the mapping cannot be reversed from the tag alone: "KJ" comes from both
    // code 28 and code 67.
    for (auto const* twice : {&uKJ, &uMI, &uKM, &uTSSPERDAY})
        EXPECT_EQ(uses[*twice], 2) << *twice;
    // No legacy code leads to these tags. count() is used because it looks a key up without
    // inserting it.
    for (auto const* none : {&uSPM, &uPACE100M, &uPACE500M})
        EXPECT_EQ(uses.count(*none), 0u) << *none;
}

} // namespace

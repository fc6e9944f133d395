/*
 * Defines the vocabulary from a single list that is expanded three times: into raw storage, into
 * the code that builds a string in each piece of storage, and into the public references bound to
 * them. Storage and references are ready at load time, while the strings appear when the first
 * Init constructor runs, from whichever file starts first. The table of old unit codes is filled
 * last because it copies finished texts. A new text therefore needs one entry in the list and one
 * extern declaration in the header.
 */
#include "vocabulary/VXGlobals.h"

#include <new>

// Every text, in the order in which it is built.
#define VX_GLOBAL_TEXTS(X) \
    X(kPOWER, "power") \
    X(kHEARTRATE, "heartrate") \
    X(kCADENCE, "cadence") \
    X(kSPEED, "speed") \
    X(kTORQUE, "torque") \
    X(kALTITUDE, "elevation") \
    X(kSMOOTHEDALTITUDE, "_elevation") \
    X(kTEMPERATURE, "temperature") \
    X(kLATITUDE, "latitude") \
    X(kLONGITUDE, "longitude") \
    X(kTIME, "elapsedtime") \
    X(kDISTANCE, "elapseddistance") \
    X(kPOWERBALANCE, "balance") \
    X(kTELEFT, "effectivenessleft") \
    X(kTERIGHT, "effectivenessright") \
    X(kPSLEFT, "smoothnessleft") \
    X(kPSRIGHT, "smoothnessright") \
    X(kPEDALSMOOTHNESS, "smoothness") \
    X(kVERTICALOSCILLATION, "verticaloscillation") \
    X(kSTANCETIME, "stancetime") \
    X(kRUNSMOOTHNESS, "runsmoothness") \
    X(kTORQUELEFT, "torqueleft") \
    X(kTORQUERIGHT, "torqueright") \
    X(kFORCELEFT, "forceleft") \
    X(kFORCERIGHT, "forceright") \
    X(kCRANKPOSITION, "crankposition") \
    X(kDELTATIME, "deltatime") \
    X(kSTROKECOUNT, "strokecount") \
    X(kSTROKETYPE, "stroketype") \
    X(kRUNPACE, "pace") \
    X(kSWIMPACE, "swimpace") \
    X(kROWPACE, "rowpace") \
    X(kCPV, "cpv") \
    X(kAEPF, "aepf") \
    X(kMEPFLEFT, "mepfleft") \
    X(kGPRLEFT, "gprleft") \
    X(kGPALEFT, "gpaleft") \
    X(kMEPFRIGHT, "mepfright") \
    X(kGPRRIGHT, "gprright") \
    X(kGPARIGHT, "gparight") \
    X(kKIRIGHT, "kiright") \
    X(kKILEFT, "kileft") \
    X(kRAPOWER4, "_rapower4") \
    X(kRAGPACE, "_ragpace") \
    X(vTOTALDURATION, "elapsedduration") \
    X(vMOVINGDURATION, "movingduration") \
    X(vPEDALINGDURATION, "pedalingduration") \
    X(vTSSDURATION, "tssduration") \
    X(vRECORDINGDURATION, "duration") \
    X(vPLANNEDDURATION, "plannedduration") \
    X(vDISTANCE, "distance") \
    X(vPLANNEDDISTANCE, "planneddistance") \
    X(vWORK, "work") \
    X(vPLANNEDWORK, "plannedwork") \
    X(vNP, "np") \
    X(vTSS, "tss") \
    X(vPLANNEDTSS, "plannedtss") \
    X(vIF, "if") \
    X(vVI, "vi") \
    X(vEF, "ef") \
    X(vPWHR, "pwhr") \
    X(vNGP, "ngp") \
    X(vPAHR, "pahr") \
    X(vGRADE, "grade") \
    X(vELEVATIONCHANGE, "elevationchange") \
    X(vCLIMBING, "climbing") \
    X(vDESCENDING, "descending") \
    X(vVAM, "vam") \
    X(vWEIGHT, "weight") \
    X(vAGE, "age") \
    X(vCTLCONSTANT, "ctlconstant") \
    X(vATLCONSTANT, "atlconstant") \
    X(vRAMPCONSTANT, "rampconstant") \
    X(vSFTP, "sftp") \
    X(vTCADENCE, "tcadence") \
    X(vTHR, "thr") \
    X(vMHR, "mhr") \
    X(vTRUNPACE, "tpace") \
    X(vTSWIMPACE, "tswimpace") \
    X(vTL, "tl") \
    X(vRAMP, "ramp") \
    X(vPDFTP, "pdftp") \
    X(vPHENOTYPE, "phenotype") \
    X(vFRC, "frc") \
    X(vTAU1, "tau1") \
    X(vTAU2, "tau2") \
    X(vDMAX, "dmax") \
    X(vS, "s") \
    X(vPMAX, "pmax") \
    X(vSUMSQR, "sumsqr") \
    X(vTRANSIENTRANGE, "transientrange") \
    X(vDATE, "date") \
    X(vCRANKLENGTH, "cranklength") \
    X(vCHANNELS, "channels") \
    X(vGENDER, "gender") \
    X(uINVALID, "") \
    X(uNONE, "NONE") \
    X(uWATTS, "WATTS") \
    X(uWATTSKG, "WATTSKG") \
    X(uWATTSLB, "WATTSLB") \
    X(uWATTS_E, "WATTS_E") \
    X(uWATTSKG_E, "WATTSKG_E") \
    X(uWATTS4, "WATTS4") \
    X(uBPM, "BPM") \
    X(uRPM, "RPM") \
    X(uSPM, "SPM") \
    X(uMPH, "MPH") \
    X(uKPH, "KPH") \
    X(uPACEMI, "PACEMI") \
    X(uPACEKM, "PACEKM") \
    X(uMETERSPERSECOND, "METERSPERSECOND") \
    X(uMETERSPERHOUR, "METERSPERHOUR") \
    X(uPACE100M, "PACE100M") \
    X(uPACE500M, "PACE500M") \
    X(uLBIN, "LBIN") \
    X(uNM, "NM") \
    X(uMI, "MI") \
    X(uKM, "KM") \
    X(uFT, "FT") \
    X(uMETERS, "METERS") \
    X(uIN, "IN") \
    X(uCM, "CM") \
    X(uMM, "MM") \
    X(uCELSIUS, "CELSIUS") \
    X(uFAHRENHEIT, "FAHRENHEIT") \
    X(uHHMMSS, "HHMMSS") \
    X(uHMSLONG, "HMSLONG") \
    X(uHMSSHORT, "HMSSHORT") \
    X(uMILLISECONDS, "MILLISECONDS") \
    X(uSECONDS, "SECONDS") \
    X(uKJ, "KJ") \
    X(uJKG, "JKG") \
    X(uKJ_E, "KJ_E") \
    X(uJKG_E, "JKG_E") \
    X(uKILOJOULES, "KILOJOULES") \
    X(uKILOJOULES_E, "KILOJOULES_E") \
    X(uN, "N") \
    X(uTSS, "TSS") \
    X(uTSSPERDAY, "TSSPERDAY") \
    X(uKG, "KG") \
    X(uLB, "LB") \
    X(uDATE, "DATE") \
    X(uWEEK, "WEEK") \
    X(uMONTH, "MONTH") \
    X(uYEAR, "YEAR") \
    X(uYEARS, "YEARS") \
    X(uBALANCE, "BALANCE") \
    X(uPERCENT, "PERCENT") \
    X(uDEGREES, "DEGREES") \
    X(uPHENOTYPE, "PHENOTYPE") \
    X(vNOTES, "notes") \
    X(vDESC, "desc") \
    X(vDESCRIPTION, "description") \
    X(vSPORT, "sport") \
    X(vSUBSPORT, "subsport") \
    X(vCODE, "code") \
    X(vTITLE, "title") \
    X(vFILEPATH, "filepath") \
    X(vBUILD, "createdbybuild") \
    X(rALL, "all") \
    X(rTHISNEXTWEEK, "thisnextweek") \
    X(rTHISWEEK, "thisweek") \
    X(rLASTWEEK, "lastweek") \
    X(rLAST30DAYS, "last30days") \
    X(rLAST90DAYS, "last90days") \
    X(rTHISYEAR, "thisyear") \
    X(rYEARPREFIX, "year") \
    X(rREVIEW, "review") \
    X(rPAST, "past") \
    X(rFUTURE, "future") \
    X(rTRANSIENT, "\ttransient") \
    X(rUSER, "\tuser") \
    X(rBESTS, "\tbest") \
    X(rDEVICE, "\tdevice") \
    X(rINTERVALS, "\tintervals") \
    X(rCLIMBS, "\tclimbs") \
    X(rSEGMENTS, "\tsegments") \
    X(rMATCHES, "\tmatches") \
    X(mCLICKED, "clicked") \
    X(mDOUBLECLICKED, "doubleclicked") \
    X(mLONGCLICKED, "longclick") \
    X(mCOMPLETETIMER, "completetimer") \
    X(mCHANGED, "changed") \
    X(mDELETE, "delete") \
    X(mTOKENCHANGED, "tokenchanged") \
    X(mCOMPLETED, "completed") \
    X(mSHOW, "show") \
    X(mHIDE, "hide") \
    X(mAUTOCOMPLETE, "autocomplete") \
    X(mCTL, "metric_ctl") \
    X(mATL, "metric_atl") \
    X(mTSB, "metric_tsb") \
    X(mRAMP, "metric_ramp") \
    X(mFRC, "metric_frc") \
    X(mFTP, "metric_ftp") \
    X(mPMAX, "metric_pmax") \
    X(mTAU1, "metric_tau1") \
    X(mTAU2, "metric_tau2") \
    X(mDMAX, "metric_dmax") \
    X(mS, "metric_s") \
    X(mPHENOTYPE, "metric_phenotype") \
    X(mMEANMAX5, "metric_meanmax5") \
    X(mMEANMAX60, "metric_meanmax60") \
    X(mMEANMAX300, "metric_meanmax300") \
    X(mMEANMAX1200, "metric_meanmax1200") \
    X(mMEANMAX3600, "metric_meanmax3600") \
    X(mMEANMAX3600NP, "metric_meanmax3600NP") \
    X(wDETAIL, "detailwidget") \
    X(wFILTER, "filterwidget") \
    X(wSPORTFILTER, "sportfilterwidget") \
    X(xNA, "--") \
    X(xALLATHLETES, "{allathletes}") \
    X(xDEFAULT, "default") \
    X(xDATE, "date") \
    X(xASCENDING, "ascending") \
    X(xDESCENDING, "descending") \
    X(xMARKALLREAD, "markallread") \
    X(xMALE, "male") \
    X(xFEMALE, "female") \
    X(xENGLISH, "english") \
    X(xMETRIC, "metric") \
    X(xCYCLIST, "cyclist") \
    X(xRUNNER, "runner") \
    X(xSWIMMER, "swimmer") \
    X(xTRIATHLETE, "triathlete") \
    X(xCHART, "chart") \
    X(xREPORT, "report") \
    X(xCONFIG, "config") \
    X(xCONFIGPAGE, "configpage") \
    X(xCONFIGBUTTON, "configbutton") \
    X(xFACETVERT, "vertical") \
    X(xFACETHORZ, "horizontal") \
    X(xBIKE, "Bike") \
    X(sportROADBIKE, "Road Bike") \
    X(sportMOUNTAINBIKE, "Mountain Bike") \
    X(xRUN, "Run") \
    X(sportRUN, "Run") \
    X(sportWALK, "Walk") \
    X(xSWIM, "Swim") \
    X(sportSWIM, "Swim") \
    X(xSKI, "XC Ski") \
    X(sportXCSKI, "XC Ski") \
    X(xROW, "Row") \
    X(sportROW, "Row") \
    X(xOTHER, "Other") \
    X(sportDAYOFF, "Day Off") \
    X(sportSTRENGTH, "Strength") \
    X(sportOTHER, "Other") \
    X(xLANES, "lanes") \
    X(xHORIZONTAL, "horizontal") \
    X(xSTACKED, "stacked") \
    X(xTIME, "time") \
    X(xDISTANCE, "distance") \
    X(xARROWBUTTON, "arrow") \
    X(xEYEBALLBUTTON, "eyeball") \
    X(xSENDREL, "sendrel") \
    X(xSYNCQL, "syncquenlor") \
    X(xSETTINGS, "settings") \
    X(xCHECKFORUPDATES, "updates") \
    X(xABOUT, "about") \
    X(xTEST, "test") \
    X(xRECALCULATE, "recalculate") \
    X(xSORTNAME, "name") \
    X(xSORTFREQUENT, "frequent") \
    X(xSORTRECENT, "recent") \
    X(xGRIDADDBUTTON, "gridadd") \
    X(xGRIDDELETEBUTTON, "griddelete") \
    X(xGRIDMENUBUTTON, "gridmenu") \
    X(xGRIDUPBUTTON, "gridup") \
    X(xGRIDDOWNBUTTON, "griddown") \
    X(xCOMPLIANCEGOOD, "compliancegood") \
    X(xCOMPLIANCEWARN, "compliancewarn") \
    X(xCOMPLIANCEALERT, "compliancealert") \
    X(xCOMPLIANCENONE, "compliancenone") \
    X(xTOPVIEW, "topview") \
    X(xBOTTOMVIEW, "bottomview") \
    X(xINVALIDDOCUMENT, "invaliddocument") \
    X(xHOMEDOCUMENT, "homedocument") \
    X(xATHLETELEVEL, "athletedocument") \
    X(xWORKOUTLEVEL, "workoutdocument") \
    X(xENTIREWORKOUT, "Entire Workout") \
    X(xTOPLEFT, "topleft") \
    X(xTOPRIGHT, "topright") \
    X(xBOTTOMLEFT, "bottomleft") \
    X(xBOTTOMRIGHT, "bottomright") \
    X(xABOVELEFT, "aboveleft") \
    X(xABOVERIGHT, "aboveright") \
    X(xBELOWLEFT, "belowleft") \
    X(xBELOWRIGHT, "belowright") \
    X(fDEFAULT, "default") \
    X(fH1, "h1") \
    X(fH2, "h2") \
    X(fH3, "h3") \
    X(fH4, "h4") \
    X(fH5, "h5") \
    X(fH6, "h6")

namespace {

// Storage that is constant-initialised, so the references below are bound at load time and the
// texts can be built into it by whichever file's start-up code runs first.
template <class T>
union Slot {
    // Starts with the one-byte member, so no string is constructed and the whole slot can be set
    // up at compile time. A slot that needed start-up code here could be initialised after another
    // file's Init had already built its text, and the text would be lost.
    constexpr Slot() : none() {}
    // A union whose member has a destructor of its own gets no usable one by default, so this must
    // be written out. Its empty body leaves the object alone at exit, which keeps the built texts
    // readable until the process is gone.
    ~Slot() {}
    char none;
    T object;
};

// The entry for kPOWER becomes a slot called kPOWERSlot; the literal is not used in this
// expansion. With constinit the compiler rejects a slot that would need start-up code, so the
// load-time guarantee cannot be lost unnoticed.
#define VX_SLOT(name, literal) constinit Slot<std::string> name##Slot;
// The slots are local to this file, and other files reach the texts through the references alone.
// A name may appear once in the list, or its slot would be defined twice, but values may repeat:
// xRUN and sportRUN each own a slot holding "Run".
VX_GLOBAL_TEXTS(VX_SLOT)
#undef VX_SLOT

constinit Slot<std::array<VXOldUnitsToNewUnits, 70>> oldUnitsSlot;

// Constructs the table in its slot and fills it by position. It dereferences the text references,
// so it may run only after every string has been built.
void buildOldUnits()
{
    // The position in this list is the old numeric code, so entries must not be moved, inserted or
    // removed: code 4 is the fifth entry, uBPM, and code 69 is the last, uWATTS4. Several codes
    // can share a tag (5, 6 and 21 all give uPERCENT), so a tag does not lead back to one code. A
    // list with fewer than 70 entries would still compile, but its tail would be null pointers
    // that the loop below dereferences.
    std::string const* const tags[70] = {
        &uINVALID, &uWATTS, &uWATTSKG, &uWATTSLB, &uBPM, &uPERCENT, &uPERCENT, &uRPM, &uMPH, &uKPH,
        &uPACEMI, &uPACEKM, &uMETERSPERSECOND, &uLBIN, &uNM, &uCELSIUS, &uFAHRENHEIT, &uMI, &uKM, &uFT,
        &uMETERS, &uPERCENT, &uHHMMSS, &uHHMMSS, &uHHMMSS, &uHHMMSS, &uHMSLONG, &uHMSSHORT, &uKJ, &uJKG,
        &uN, &uTSS, &uNONE, &uTSSPERDAY, &uKG, &uLB, &uDEGREES, &uNONE, &uNONE, &uMETERSPERHOUR,
        &uDATE, &uWEEK, &uMONTH, &uYEAR, &uYEARS, &uBALANCE, &uPERCENT, &uPERCENT, &uPERCENT, &uPERCENT,
        &uPERCENT, &uNONE, &uIN, &uCM, &uMILLISECONDS, &uPERCENT, &uSECONDS, &uKM, &uMI, &uMM,
        &uTSSPERDAY, &uDEGREES, &uPHENOTYPE, &uWATTS_E, &uWATTSKG_E, &uKJ_E, &uJKG_E, &uKJ, &uDEGREES, &uWATTS4,
    };
    // The array begins its life here with 70 rows of code 0 and an empty tag; assigning to rows
    // before this would write to strings that do not exist yet.
    auto* rows = ::new (&oldUnitsSlot.object) std::array<VXOldUnitsToNewUnits, 70>();
    // Each row gets its own copy of the text: code 1 yields the row {1, "WATTS"}. The stored code
    // equals the row index, which is what allows a lookup by plain indexing.
    for (std::uint32_t code = 0; code < 70; ++code)
        (*rows)[code] = VXOldUnitsToNewUnits{code, *tags[code]};
}

// The texts are never destroyed: threads that outlive the program's entry point may still read
// them while the process ends.
void buildAll()
{
// The size of a literal includes its closing zero byte, hence the minus one: "Run" occupies 4
// bytes and gives a string of length 3. This works for literals only; for a pointer, sizeof would
// yield the size of the pointer instead of the text.
#define VX_BUILD(name, literal) ::new (&name##Slot.object) std::string(literal, sizeof(literal) - 1);
    // Builds the strings in list order. This must happen exactly once, since a second pass would
    // construct new strings over live ones without releasing what they hold.
    VX_GLOBAL_TEXTS(VX_BUILD)
#undef VX_BUILD
    buildOldUnits();
}

} // namespace

// Binding a reference needs just the address of the slot's object, which is fixed at load time, so
// it is valid before the string there is built. Reading through it is valid only after buildAll
// has run.
#define VX_DEFINE(name, literal) constinit std::string const& name = name##Slot.object;
// These expansions stand outside the unnamed namespace so that they match the extern declarations
// in the header. A name declared there but absent from the list fails at link time as soon as some
// file uses it.
VX_GLOBAL_TEXTS(VX_DEFINE)
#undef VX_DEFINE

constinit std::array<VXOldUnitsToNewUnits, 70> const& oldUnitsToNewUnits = oldUnitsSlot.object;

// Runs once for each file that includes the header. The first call builds everything, and later
// ones find the local static already set and return at once; a thread arriving during the build
// waits until it is finished. The comma expression is there to turn a function without a result
// into an initialiser.
vxglobals_detail::Init::Init()
{
    // Thread-safe once, also when a library that includes this header is loaded late.
    static bool const built = (buildAll(), true);
    (void)built;
}

// These are plain pointers to literals, so they need no Init and can be used by start-up code at
// any point. A const pointer at namespace scope would normally be private to its file; the extern
// declarations in the included header make these visible to others.
char const* const xENSPACE = "\xE2\x80\x82";
char const* const xEMSPACE = "\xE2\x80\x83";
char const* const xTHIRDEMSPACE = "\xE2\x80\x84";
char const* const xFOURTHEMSPACE = "\xE2\x80\x85";
char const* const xSIXTHEMSPACE = "\xE2\x80\x86";
char const* const xTHINSPACE = "\xE2\x80\x89";
char const* const xHAIRSPACE = "\xE2\x80\x8A";
// Takes two bytes in UTF-8, whereas the other characters here take three, so the byte length of
// such a text says nothing about its width on screen.
char const* const xNONBREAKSPACE = "\xC2\xA0";
char const* const xBLACKLARGECIRCLE = "\xE2\xAC\xA4";
char const* const xBLACKCIRCLE = "\xE2\x97\x8F";
// When adding text after such an escape, start a separate literal: a hex escape takes in every hex
// digit that follows, so a letter such as "a" directly behind it would become part of the byte.
char const* const xBULLET = "\xE2\x80\xA2";

#pragma once

#include <array>
#include <cstdint>
#include <string>

// The system's vocabulary: one fixed text for each thing it names. Several of these texts are
// stored in documents (vector names, unit tags, range tags), so their values are part of the file
// formats and must never change. Readers compare values, never addresses: constants with equal
// values ("Run" is both a sport and a sub-sport) are interchangeable.
//
// Each text is built once, before any static object of a file that includes this header, and is
// then only read, from any thread, without a lock. The names are references to the built texts.

// Missing-text marker; each source file that includes this header holds its own copy.
constexpr char VECTOR_STRING_NA[] = "\x1A";

// Channel keys: names of the sample vectors of a workout. A leading underscore marks a hidden derived channel.
extern std::string const& kPOWER;
extern std::string const& kHEARTRATE;
extern std::string const& kCADENCE;
extern std::string const& kSPEED;
extern std::string const& kTORQUE;
extern std::string const& kALTITUDE;
extern std::string const& kSMOOTHEDALTITUDE;
extern std::string const& kTEMPERATURE;
extern std::string const& kLATITUDE;
extern std::string const& kLONGITUDE;
extern std::string const& kTIME;
extern std::string const& kDISTANCE;
extern std::string const& kPOWERBALANCE;
extern std::string const& kTELEFT;
extern std::string const& kTERIGHT;
extern std::string const& kPSLEFT;
extern std::string const& kPSRIGHT;
extern std::string const& kPEDALSMOOTHNESS;
extern std::string const& kVERTICALOSCILLATION;
extern std::string const& kSTANCETIME;
extern std::string const& kRUNSMOOTHNESS;
extern std::string const& kTORQUELEFT;
extern std::string const& kTORQUERIGHT;
extern std::string const& kFORCELEFT;
extern std::string const& kFORCERIGHT;
extern std::string const& kCRANKPOSITION;
extern std::string const& kDELTATIME;
extern std::string const& kSTROKECOUNT;
extern std::string const& kSTROKETYPE;
extern std::string const& kRUNPACE;
extern std::string const& kSWIMPACE;
extern std::string const& kROWPACE;
extern std::string const& kCPV;
extern std::string const& kAEPF;
extern std::string const& kMEPFLEFT;
extern std::string const& kGPRLEFT;
extern std::string const& kGPALEFT;
extern std::string const& kMEPFRIGHT;
extern std::string const& kGPRRIGHT;
extern std::string const& kGPARIGHT;
extern std::string const& kKIRIGHT;
extern std::string const& kKILEFT;
extern std::string const& kRAPOWER4;
extern std::string const& kRAGPACE;

// Variable keys: values of workouts, ranges and athletes.
extern std::string const& vTOTALDURATION;
extern std::string const& vMOVINGDURATION;
extern std::string const& vPEDALINGDURATION;
extern std::string const& vTSSDURATION;
extern std::string const& vRECORDINGDURATION;
extern std::string const& vPLANNEDDURATION;
extern std::string const& vDISTANCE;
extern std::string const& vPLANNEDDISTANCE;
extern std::string const& vWORK;
extern std::string const& vPLANNEDWORK;
extern std::string const& vNP;
extern std::string const& vTSS;
extern std::string const& vPLANNEDTSS;
extern std::string const& vIF;
extern std::string const& vVI;
extern std::string const& vEF;
extern std::string const& vPWHR;
extern std::string const& vNGP;
extern std::string const& vPAHR;
extern std::string const& vGRADE;
extern std::string const& vELEVATIONCHANGE;
extern std::string const& vCLIMBING;
extern std::string const& vDESCENDING;
extern std::string const& vVAM;
extern std::string const& vWEIGHT;
extern std::string const& vAGE;
extern std::string const& vCTLCONSTANT;
extern std::string const& vATLCONSTANT;
extern std::string const& vRAMPCONSTANT;
extern std::string const& vSFTP;
extern std::string const& vTCADENCE;
extern std::string const& vTHR;
extern std::string const& vMHR;
extern std::string const& vTRUNPACE;
extern std::string const& vTSWIMPACE;
extern std::string const& vTL;
extern std::string const& vRAMP;
extern std::string const& vPDFTP;
extern std::string const& vPHENOTYPE;
extern std::string const& vFRC;
extern std::string const& vTAU1;
extern std::string const& vTAU2;
extern std::string const& vDMAX;
extern std::string const& vS;
extern std::string const& vPMAX;
extern std::string const& vSUMSQR;
extern std::string const& vTRANSIENTRANGE;
extern std::string const& vDATE;
extern std::string const& vCRANKLENGTH;
extern std::string const& vCHANNELS;
extern std::string const& vGENDER;

// Unit tags: keys of the units registry; a tag ending in "_E" is the plus-or-minus variant.
extern std::string const& uINVALID;
extern std::string const& uNONE;
extern std::string const& uWATTS;
extern std::string const& uWATTSKG;
extern std::string const& uWATTSLB;
extern std::string const& uWATTS_E;
extern std::string const& uWATTSKG_E;
extern std::string const& uWATTS4;
extern std::string const& uBPM;
extern std::string const& uRPM;
extern std::string const& uSPM;
extern std::string const& uMPH;
extern std::string const& uKPH;
extern std::string const& uPACEMI;
extern std::string const& uPACEKM;
extern std::string const& uMETERSPERSECOND;
extern std::string const& uMETERSPERHOUR;
extern std::string const& uPACE100M;
extern std::string const& uPACE500M;
extern std::string const& uLBIN;
extern std::string const& uNM;
extern std::string const& uMI;
extern std::string const& uKM;
extern std::string const& uFT;
extern std::string const& uMETERS;
extern std::string const& uIN;
extern std::string const& uCM;
extern std::string const& uMM;
extern std::string const& uCELSIUS;
extern std::string const& uFAHRENHEIT;
extern std::string const& uHHMMSS;
extern std::string const& uHMSLONG;
extern std::string const& uHMSSHORT;
extern std::string const& uMILLISECONDS;
extern std::string const& uSECONDS;
extern std::string const& uKJ;
extern std::string const& uJKG;
extern std::string const& uKJ_E;
extern std::string const& uJKG_E;
// Values already in kilojoules (the power-duration FRC), shown as they are.
extern std::string const& uKILOJOULES;
extern std::string const& uKILOJOULES_E;
extern std::string const& uN;
extern std::string const& uTSS;
extern std::string const& uTSSPERDAY;
extern std::string const& uKG;
extern std::string const& uLB;
extern std::string const& uDATE;
extern std::string const& uWEEK;
extern std::string const& uMONTH;
extern std::string const& uYEAR;
extern std::string const& uYEARS;
extern std::string const& uBALANCE;
extern std::string const& uPERCENT;
extern std::string const& uDEGREES;
extern std::string const& uPHENOTYPE;

// Text variables of a workout.
extern std::string const& vNOTES;
extern std::string const& vDESC;
extern std::string const& vDESCRIPTION;
extern std::string const& vSPORT;
extern std::string const& vSUBSPORT;
extern std::string const& vCODE;
extern std::string const& vTITLE;
extern std::string const& vFILEPATH;
extern std::string const& vBUILD;

// Range and period tags. Built-in range tags begin with a TAB byte.
extern std::string const& rALL;
extern std::string const& rTHISNEXTWEEK;
extern std::string const& rTHISWEEK;
extern std::string const& rLASTWEEK;
extern std::string const& rLAST30DAYS;
extern std::string const& rLAST90DAYS;
extern std::string const& rTHISYEAR;
extern std::string const& rYEARPREFIX;
extern std::string const& rPAST;
extern std::string const& rFUTURE;
extern std::string const& rTRANSIENT;
extern std::string const& rUSER;
extern std::string const& rBESTS;
extern std::string const& rDEVICE;

// Action messages and metric ids.
extern std::string const& mCLICKED;
extern std::string const& mDOUBLECLICKED;
extern std::string const& mLONGCLICKED;
extern std::string const& mCOMPLETETIMER;
extern std::string const& mCHANGED;
extern std::string const& mDELETE;
extern std::string const& mTOKENCHANGED;
extern std::string const& mCOMPLETED;
extern std::string const& mSHOW;
extern std::string const& mHIDE;
extern std::string const& mAUTOCOMPLETE;
extern std::string const& mCTL;
extern std::string const& mATL;
extern std::string const& mTSB;
extern std::string const& mRAMP;
extern std::string const& mFRC;
extern std::string const& mFTP;
extern std::string const& mPMAX;
extern std::string const& mTAU1;
extern std::string const& mTAU2;
extern std::string const& mDMAX;
extern std::string const& mS;
extern std::string const& mPHENOTYPE;
extern std::string const& mMEANMAX5;
extern std::string const& mMEANMAX60;
extern std::string const& mMEANMAX300;
extern std::string const& mMEANMAX1200;
extern std::string const& mMEANMAX3600;
extern std::string const& mMEANMAX3600NP;

// Widget tags.
extern std::string const& wDETAIL;
extern std::string const& wFILTER;
extern std::string const& wSPORTFILTER;

// Command tags, document levels, sports and other identifiers.
extern std::string const& xNA;
extern std::string const& xALLATHLETES;
extern std::string const& xDEFAULT;
extern std::string const& xDATE;
extern std::string const& xASCENDING;
extern std::string const& xDESCENDING;
extern std::string const& xMARKALLREAD;
extern std::string const& xMALE;
extern std::string const& xFEMALE;
extern std::string const& xENGLISH;
extern std::string const& xMETRIC;
extern std::string const& xCYCLIST;
extern std::string const& xRUNNER;
extern std::string const& xSWIMMER;
extern std::string const& xTRIATHLETE;
extern std::string const& xCHART;
extern std::string const& xREPORT;
extern std::string const& xCONFIG;
extern std::string const& xCONFIGPAGE;
extern std::string const& xCONFIGBUTTON;
extern std::string const& xFACETVERT;
extern std::string const& xFACETHORZ;
extern std::string const& xBIKE;
extern std::string const& sportROADBIKE;
extern std::string const& sportMOUNTAINBIKE;
extern std::string const& xRUN;
extern std::string const& sportRUN;
extern std::string const& sportWALK;
extern std::string const& xSWIM;
extern std::string const& sportSWIM;
extern std::string const& xSKI;
extern std::string const& sportXCSKI;
extern std::string const& xROW;
extern std::string const& sportROW;
extern std::string const& xOTHER;
extern std::string const& sportDAYOFF;
extern std::string const& sportSTRENGTH;
extern std::string const& sportOTHER;
extern std::string const& xLANES;
extern std::string const& xHORIZONTAL;
extern std::string const& xSTACKED;
extern std::string const& xTIME;
extern std::string const& xDISTANCE;
extern std::string const& xARROWBUTTON;
extern std::string const& xEYEBALLBUTTON;
extern std::string const& xSENDREL;
extern std::string const& xSYNCQL;
extern std::string const& xSETTINGS;
extern std::string const& xCHECKFORUPDATES;
extern std::string const& xABOUT;
extern std::string const& xTEST;
extern std::string const& xRECALCULATE;
extern std::string const& xSORTNAME;
extern std::string const& xSORTFREQUENT;
extern std::string const& xSORTRECENT;
extern std::string const& xGRIDADDBUTTON;
extern std::string const& xGRIDDELETEBUTTON;
extern std::string const& xGRIDMENUBUTTON;
extern std::string const& xGRIDUPBUTTON;
extern std::string const& xGRIDDOWNBUTTON;
extern std::string const& xCOMPLIANCEGOOD;
extern std::string const& xCOMPLIANCEWARN;
extern std::string const& xCOMPLIANCEALERT;
extern std::string const& xCOMPLIANCENONE;
extern std::string const& xTOPVIEW;
extern std::string const& xBOTTOMVIEW;
extern std::string const& xINVALIDDOCUMENT;
extern std::string const& xHOMEDOCUMENT;
extern std::string const& xATHLETELEVEL;
extern std::string const& xWORKOUTLEVEL;
extern std::string const& xENTIREWORKOUT;
extern std::string const& xTOPLEFT;
extern std::string const& xTOPRIGHT;
extern std::string const& xBOTTOMLEFT;
extern std::string const& xBOTTOMRIGHT;
extern std::string const& xABOVELEFT;
extern std::string const& xABOVERIGHT;
extern std::string const& xBELOWLEFT;
extern std::string const& xBELOWRIGHT;

// Font roles.
extern std::string const& fDEFAULT;
extern std::string const& fH1;
extern std::string const& fH2;
extern std::string const& fH3;
extern std::string const& fH4;
extern std::string const& fH5;
extern std::string const& fH6;

// Typographic characters: one UTF-8 character each, valid from load time on.
extern char const* const xENSPACE;            // U+2002
extern char const* const xEMSPACE;            // U+2003
extern char const* const xTHIRDEMSPACE;       // U+2004
extern char const* const xFOURTHEMSPACE;      // U+2005
extern char const* const xSIXTHEMSPACE;       // U+2006
extern char const* const xTHINSPACE;          // U+2009, between a number and its unit name
extern char const* const xHAIRSPACE;          // U+200A
extern char const* const xNONBREAKSPACE;      // U+00A0
extern char const* const xBLACKLARGECIRCLE;   // U+2B24
extern char const* const xBLACKCIRCLE;        // U+25CF
extern char const* const xBULLET;             // U+2022

// Unit tags of the numeric unit codes of older stored chart descriptions: row n holds code n.
// Read it through convertOldUnitsToNewUnits.
struct VXOldUnitsToNewUnits {
    std::uint32_t code;
    std::string tag;
};
extern std::array<VXOldUnitsToNewUnits, 70> const& oldUnitsToNewUnits;

namespace vxglobals_detail {
// Builds the vocabulary on first construction; one instance lives in every file that includes
// this header, ahead of that file's own static objects, so none of them sees an unbuilt text.
struct Init {
    Init();
};
} // namespace vxglobals_detail

static vxglobals_detail::Init const vxGlobalsInit;

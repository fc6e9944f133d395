/*
 * Answers the expression functions that fit a power-duration model to a mean maximal power curve.
 * The single-number functions each hand over a small record saying which fitted parameter to read
 * and how to tag it, and the two curve functions share a second helper. Both helpers find the
 * athlete, check the argument, and then either return an empty shape in validate mode or run the
 * fit with the athlete's gender. The scoring of a power against a table of standards needs no fit.
 */
#include "expressions/VXExpressionParserPowerDuration.h"

#include "athlete/VXAthleteDocument.h"
#include "expressions/VXExpressionParser.h"
#include "expressions/VXExpressionParserStatistics.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"

#include <cmath>
#include <memory>

using namespace exprstats;

namespace exprpd {

// The document's own answer wins over its parent's. A document two levels below an athlete gets
// null.
VXAthleteDocument* athleteFor(VXDocumentBase* document)
{
    if (!document)
        return nullptr;
    if (VXAthleteDocument* athlete = document->asAthleteDocument())
        return athlete;
    VXDocumentBase* parent = document->parentDocument();
    return parent ? parent->asAthleteDocument() : nullptr;
}

// The order of the checks decides the outcome: a missing "y" or a "unitsy" not of one element is
// an internal error, a missing "x" fails without a message, and only then do wrong units bring the
// caller's refusal. unitsy is written on acceptance only, so callers must test the result before
// using it.
CurveCheck checkCurve(VXDataFrame const* argument, char const* refusal, std::string& errorText, std::string& unitsy)
{
    VXVector const* y = vectorOf(argument, "y");
    VXVector const* units = vectorOf(argument, "unitsy");
    if (!y || !units || units->length() != 1) {
        errorText = translate("Internal error; missing Y vector.");
        return CurveCheck::Refused;
    }
    if (!vectorOf(argument, "x"))
        return CurveCheck::Silent;
    // An argument without "unitsx" reads as a wrong unit, like an empty one.
    VXVector const* unitsx = vectorOf(argument, "unitsx");
    std::string const tag = units->stringValue(0);
    if (!unitsx || unitsx->stringValue(0) != uHMSSHORT || (tag != uWATTSKG && tag != uWATTS)) {
        errorText = translate(refusal);
        return CurveCheck::Refused;
    }
    unitsy = tag;
    return CurveCheck::Accepted;
}

// NA is an ordinary comparable number here, so dividing it would give a value that no longer reads
// as not available. 20000 gives 20.
double kilojoules(double joules)
{
    return joules == NA ? NA : joules / 1000.0;
}

// Expects the standards in ascending order. With 100, 200, ... 800, a power of 50 scores 10 * 50 /
// 100 = 5; 250 stops at level 3 with s = 300 and prev = 200 and scores 1 + 10 + 0.5 = 11.5; 800
// finds no higher standard and gives NA.
double profileScore(double f, double const standards[8])
{
    double prev = NA;
    for (unsigned int level = 1; level <= 8; ++level) {
        double const s = standards[level - 1];
        if (s > f) {
            // Past the first level prev is at most f, or the loop would have ended earlier, so s -
            // prev is above zero. A first standard of 0 with a negative f does divide by zero, and
            // the infinite score turns into NA below.
            double const score = prev == NA ? 10 * f / s : (level - 2.0) + 10 + (f - prev) / (s - prev);
            return std::isfinite(score) ? score : NA;
        }
        prev = s;
    }
    return NA;
}

} // namespace exprpd

namespace {

// One parameter function: the slot of the fitted parameters it reads, the unit tags of its
// result for watts-per-kilogram and for watts data (null: the argument's own tag) and its
// argument-error message.
struct Parameter {
    // Has to agree with the order in which the fit lays out "params"; the functions below use
    // slots 0 to 15.
    unsigned int index;
    std::string const* perKilogram;
    std::string const* watts;
    char const* refusal;
    bool kilojoules; // FRC in joules on watts data is given in kilojoules
};

// These stay untranslated here because checkCurve passes the chosen one through translate when it
// refuses. A function and its partner with a trailing e share one text, so the message names the
// plain function for both.
char const* const kPmax = "Expecting mean maximal power data in watts or watts/kg as argument to pmax.";
char const* const kFrc = "Expecting mean maximal power data in watts or watts/kg as argument to frc.";
char const* const kTau1 = "Expecting mean maximal power data in watts or watts/kg as argument to tau1.";
char const* const kFtp = "Expecting mean maximal power data in watts or watts/kg as argument to ftp.";
char const* const kTau2 = "Expecting mean maximal power data in watts or watts/kg as argument to tau2.";
char const* const kDmax = "Expecting mean maximal power data in watts or watts/kg as argument to dmax.";
char const* const kS = "Expecting mean maximal power data in watts or watts/kg as argument to s.";
char const* const kPhenotype = "Expecting mean maximal power data in watts or watts/kg as argument to phenotype.";
char const* const kSumsqr = "Expecting mean maximal power data in watts or watts/kg as argument to sumsqr.";

VXDataFrame* fittedParameter(VXDocumentBase* document, bool validate, std::string& errorText,
                             VXDataFrame const* argument, Parameter const& parameter)
{
    // Without an athlete there is no gender for the fit, so the result is null, with no message
    // set here.
    VXAthleteDocument* athlete = exprpd::athleteFor(document);
    if (!athlete)
        return nullptr;
    std::string unitsy;
    if (exprpd::checkCurve(argument, parameter.refusal, errorText, unitsy) != exprpd::CurveCheck::Accepted)
        return nullptr;
    bool const watts = unitsy == uWATTS;
    std::string const* chosen = watts ? parameter.watts : parameter.perKilogram;
    std::string const tag = chosen ? *chosen : unitsy;
    // The tag is settled before this point, so validation reports the same units that evaluation
    // will give.
    if (validate)
        return emptyFrame(tag);

    // The pointer to "params" leads into this frame, so the frame has to live until the value has
    // been read. A fit that returns nothing ends in null without a message.
    std::unique_ptr<VXDataFrame> fitted(argument->powerDurationCurveFit("", "", "", "", "params", athlete->gender(), 0));
    VXVector const* params = fitted ? fitted->vectorByName("params") : nullptr;
    if (!params)
        return nullptr;
    double value = params->value(parameter.index);
    // Needs both the flag and watts data: 20000 then becomes 20 under the kilojoules tag, while
    // per-kilogram data keeps its value under the joules-per-kilogram tag.
    if (parameter.kilojoules && watts)
        value = exprpd::kilojoules(value);
    return numberFrame(value, tag);
}

} // namespace

VXDataFrame* VXExpressionParser::pmax(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {0, &uWATTSKG, &uWATTS, kPmax, false});
}

VXDataFrame* VXExpressionParser::pmaxe(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {1, &uWATTSKG_E, &uWATTS_E, kPmax, false});
}

// FRC on watts data is in kilojoules already: the tag says so, so that it shows unscaled.
VXDataFrame* VXExpressionParser::frc(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {2, &uJKG, &uKILOJOULES, kFrc, true});
}

// The flag has to match the one in frc, or the two results would differ by a factor of 1000 on
// watts data.
VXDataFrame* VXExpressionParser::frce(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {3, &uJKG_E, &uKILOJOULES_E, kFrc, true});
}

// Both tags are the same, so the power unit of the argument does not affect the result's units.
// The same holds for the other functions tagged uNONE.
VXDataFrame* VXExpressionParser::tau1(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {4, &uNONE, &uNONE, kTau1, false});
}

VXDataFrame* VXExpressionParser::tau1e(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {5, &uNONE, &uNONE, kTau1, false});
}

VXDataFrame* VXExpressionParser::ftp(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {6, &uWATTSKG, &uWATTS, kFtp, false});
}

VXDataFrame* VXExpressionParser::ftpe(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {7, &uWATTSKG_E, &uWATTS_E, kFtp, false});
}

VXDataFrame* VXExpressionParser::tau2(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {8, &uNONE, &uNONE, kTau2, false});
}

VXDataFrame* VXExpressionParser::tau2e(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {9, &uNONE, &uNONE, kTau2, false});
}

// The result is tagged in seconds for both kinds of power data.
VXDataFrame* VXExpressionParser::dmax(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {10, &uSECONDS, &uSECONDS, kDmax, false});
}

VXDataFrame* VXExpressionParser::dmaxe(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {11, &uSECONDS, &uSECONDS, kDmax, false});
}

VXDataFrame* VXExpressionParser::s(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {12, &uNONE, &uNONE, kS, false});
}

VXDataFrame* VXExpressionParser::se(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {13, &uNONE, &uNONE, kS, false});
}

// The parameter stays a plain number; only the uPHENOTYPE tag sets it apart from other results.
VXDataFrame* VXExpressionParser::phenotype(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {14, &uPHENOTYPE, &uPHENOTYPE, kPhenotype, false});
}

VXDataFrame* VXExpressionParser::sumsqr(VXDataFrame const* a)
{
    return fittedParameter(document, validateMode, errorText, a, {15, &uNONE, &uNONE, kSumsqr, false});
}

namespace {

// "frccurve" and "ftpcurve": the fitted model's component over the argument's durations.
VXDataFrame* componentCurve(VXDocumentBase* document, bool validate, std::string& errorText,
                            VXDataFrame const* argument, bool frcComponent)
{
    VXAthleteDocument* athlete = exprpd::athleteFor(document);
    if (!athlete)
        return nullptr;
    std::string unitsy;
    char const* refusal = frcComponent
                              ? "Expecting mean maximal power data in watts or watts/kg as argument to frccurve."
                              : "Expecting mean maximal power data in watts or watts/kg as argument to ftpcurve.";
    if (exprpd::checkCurve(argument, refusal, errorText, unitsy) != exprpd::CurveCheck::Accepted)
        return nullptr;
    VXDataFrame* R;
    // Validation builds both vectors itself, since it never asks for the fit that would supply
    // them.
    if (validate) {
        R = new VXDataFrame;
        R->addVector("x", VXVector());
        R->addVector("y", VXVector());
    } else {
        // The flag decides which of two neighbouring arguments carries the name "y", and with it
        // which component becomes the result's values. The fit's own frame is returned, so what it
        // holds under "params" goes along with the curve.
        R = argument->powerDurationCurveFit("x", "", frcComponent ? "y" : "", frcComponent ? "" : "y", "params",
                                            athlete->gender(), 0);
        if (!R)
            return nullptr;
    }
    // Added in both modes: the durations keep the unit that checkCurve demanded, and the values
    // keep the argument's own power unit.
    R->addVector("unitsx", unitVector(uHMSSHORT));
    R->addVector("unitsy", unitVector(unitsy));
    return R;
}

} // namespace

VXDataFrame* VXExpressionParser::frccurve(VXDataFrame const* a)
{
    return componentCurve(document, validateMode, errorText, a, true);
}

VXDataFrame* VXExpressionParser::ftpcurve(VXDataFrame const* a)
{
    return componentCurve(document, validateMode, errorText, a, false);
}

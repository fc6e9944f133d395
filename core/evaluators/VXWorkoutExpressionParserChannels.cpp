// Channels of the workout sliced to the range, and the channels computed when none is stored.
#include "evaluators/VXWorkoutExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cfloat>
#include <memory>

namespace {

// A channel computed from others: text is evaluated by a nested parser, and units replaces the
// units tag of its result.
struct Formula {
    char const* name;
    char const* text;
    char const* units;
};

// Operands are resolved like any other name, so an entry may use another one, as gpaleft uses
// gprleft; an entry that led back to itself would recurse without end. balance is the right side's
// share as a fraction: power 200 and balance 0.52 give 96 left and 104 right. With
// effectivenessleft 0.8, gprleft is 96 / 0.8 = 120 and gpaleft is 120 - 96 = 24.
constexpr Formula kFormulas[] = {
    {"cpv", "cadence*cranklength*pi/30000", "METERSPERSECOND"},
    {"aepf", "power/cadence/cranklength/pi*30000", "N"},
    {"mepfleft", "(power*(1-balance)*60)/(cadence*2*pi*.17*smoothnessleft)", "N"},
    {"mepfright", "(power*balance*60)/(cadence*2*pi*.17*smoothnessright)", "N"},
    {"gprleft", "power*(1-balance)/effectivenessleft", "WATTS"},
    {"gprright", "power*balance/effectivenessright", "WATTS"},
    {"gpaleft", "gprleft-power*(1-balance)", "WATTS"},
    {"gparight", "gprright-power*balance", "WATTS"},
    {"kileft", "effectivenessleft/smoothnessleft", "NONE"},
    {"kiright", "effectivenessright/smoothnessright", "NONE"},
};

} // namespace

// A channel with no samples but with its units. merge demands exactly one units entry on each
// side, so this frame can be paired with a full series of the same x units and yields an empty
// result instead of an error.
VXDataFrame* VXWorkoutExpressionParser::emptyChannel(std::string const& name)
{
    VXUnits const* xUnits = document ? document->unitsForVariable(xName) : homeUnits(xName);
    VXUnits const* yUnits = document ? document->unitsForVariable(name) : homeUnits(name);
    auto* frame = new VXDataFrame();
    frame->addVector("x", VXVector());
    frame->addVector("unitsx", VXVector::repV(1, xUnits->tag()));
    frame->addVector("y", VXVector());
    frame->addVector("unitsy", VXVector::repV(1, yUnits->tag()));
    return frame;
}

// Claims every name that is a channel. A stored channel is preferred, then a computed one; what
// neither can answer becomes an empty channel, so an expression on a workout lacking that channel
// still has a frame to work on.
VXDataFrame* VXWorkoutExpressionParser::channelSymbol(std::string const& name)
{
    if (!VXWorkoutDocument::isChannel(name))
        return nullptr;
    auto const* range = dynamic_cast<VXWorkoutRangeItem const*>(rangeItem);
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    VXDataFrame const* holder = workout ? workout->findVector(name) : nullptr;

    if (!holder) {
        // The flag tells a computed channel whose evaluation returned null, which is passed on as
        // null, from a name that is not computed here, which gets the empty channel.
        bool handled = false;
        VXDataFrame* derived = derivedChannel(name, handled);
        if (handled)
            return derived;
    }

    // Samples are read only when evaluating, not when validating. A range length of DBL_MAX or
    // about 0 also ends in the empty channel.
    if (holder && validateMode == 0 && range && range->length() != DBL_MAX && !almostEqual(range->length(), 0)) {
        VXUnits const& xUnits = *document->unitsForVariable(xName);
        VXUnits const& yUnits = *document->unitsForVariable(name);
        auto result = std::make_unique<VXDataFrame>();
        // The slice is owned here and freed on return, so the result takes scaled or copied
        // vectors from it.
        std::unique_ptr<VXDataFrame> const slice(holder->sliceOnElapsedTime(kTIME, range->from(), range->length()));
        if (!slice)
            return result.release();
        VXVector const* x = slice->vectorByName(xName);
        VXVector const* y = slice->vectorByName(name);
        if (x && y) {
            result->addVector("x", x->scaleV(xUnits));
            result->addVector("unitsx", VXVector::repV(1, xUnits.tag()));
            // Text cannot be scaled, so it is copied. copyV is given the last index, which an
            // empty vector does not have, hence the separate case.
            if (y->hasStrings())
                result->addVector("y", y->length() ? y->copyV(0, y->length() - 1) : VXVector());
            else
                result->addVector("y", y->scaleV(yUnits));
            result->addVector("unitsy", VXVector::repV(1, yUnits.tag()));
        }
        return result.release();
    }
    return emptyChannel(name);
}

// Answers kDELTATIME through deltaTime and the other names through the formula table. While
// handled stays false the null result means that nothing was computed and channelSymbol goes on.
VXDataFrame* VXWorkoutExpressionParser::derivedChannel(std::string const& name, bool& handled)
{
    handled = false;
    if (name == kDELTATIME) {
        VXDataFrame* steps = deltaTime(handled);
        if (handled)
            return steps;
        return nullptr;
    }
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    for (Formula const& formula : kFormulas) {
        if (name != formula.name)
            continue;
        // The formulas apply to the Bike sport alone; for another sport handled is still false, so
        // the caller returns an empty channel. Without a workout there is no sport to test and the
        // formula is still tried.
        if (workout && subsportToSport(workout->sportType()) != "Bike")
            return nullptr;
        handled = true;
        // A separate parser keeps the inner expression's state apart from the outer one, which is
        // still in the middle of its own evaluation. It runs in the same mode, on the same
        // document and range.
        VXWorkoutExpressionParser nested(thread);
        std::set<std::string, InsensitiveCompare> const noTags;
        VXDataFrame* frame = validateMode == 0 ? nested.evaluate(formula.text, document, rangeItem, noTags)
                                               : nested.validate(formula.text, document, rangeItem, noTags);
        if (frame) {
            // Only the tag is replaced; the y values stay as the formula computed them.
            VXVector* units = frame->vectorByName("unitsy");
            if (units && units->length() == 1)
                units->set(0, std::string(formula.units));
        }
        return frame;
    }
    return nullptr;
}

// Time between neighbouring samples of the range. The conditions that return early leave handled
// false, which leads to the empty channel.
VXDataFrame* VXWorkoutExpressionParser::deltaTime(bool& handled)
{
    auto const* range = dynamic_cast<VXWorkoutRangeItem const*>(rangeItem);
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    // Without a workout the units have no document to come from: the empty channel answers.
    if (validateMode != 0 || !range || !workout || range->from() == DBL_MAX || almostEqual(range->length(), 0))
        return nullptr;
    // From here on the returned frame is the answer, even one without vectors, as for a range
    // length of DBL_MAX.
    handled = true;
    VXUnits const& xUnits = *document->unitsForVariable(xName);
    VXUnits const& tUnits = *document->unitsForVariable(kTIME);
    auto result = std::make_unique<VXDataFrame>();
    VXDataFrame const* holder = workout->findVector(kTIME);
    if (!holder) {
        result->addVector("x", VXVector());
        result->addVector("unitsx", VXVector::repV(1, xUnits.tag()));
        result->addVector("y", VXVector());
        result->addVector("unitsy", VXVector::repV(1, tUnits.tag()));
        return result.release();
    }
    if (range->length() == DBL_MAX)
        return result.release();
    std::unique_ptr<VXDataFrame> const slice(holder->sliceOnElapsedTime(kTIME, range->from(), range->length()));
    if (!slice)
        return result.release();
    VXVector const* x = slice->vectorByName(xName);
    VXVector const* t = slice->vectorByName(kTIME);
    if (x && t) {
        result->addVector("unitsx", VXVector::repV(1, xUnits.tag()));
        result->addVector("x", x->scaleV(xUnits));
        result->addVector("unitsy", VXVector::repV(1, tUnits.tag()));
        std::vector<double> const times = t->values();
        VXVector steps(static_cast<unsigned int>(times.size()), 0, VXVectorStorageBase::storageDouble, 1);
        // The first step counts from the start of the range and not from the first sample. A range
        // from 10 with samples at 10, 11 and 13 gives 0, 1 and 2, which add up to the time from
        // the start to the last sample.
        double previous = times.empty() ? 0 : range->from();
        for (double time : times) {
            steps.add(time - previous);
            previous = time;
        }
        result->addVector("y", steps);
    }
    return result.release();
}

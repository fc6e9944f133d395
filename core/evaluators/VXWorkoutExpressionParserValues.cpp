// Range values of the evaluated range and the athlete's values at the workout.
#include "evaluators/VXWorkoutExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXWorkoutDocument.h"

#include <array>
#include <string_view>

namespace {

// Names claimed by rangeSymbol, which is asked first and returns a frame for each of them, so a
// name added here hides a channel or field of the same name. Entries must be lower case, and the
// array size must be changed along with the list.
constexpr std::array<std::string_view, 20> kRangeNames = {
    "elapsedduration", "movingduration", "pedalingduration", "duration", "tssduration", "distance", "work",
    "np", "if", "tss", "vi", "ef", "pwhr", "pahr", "climbing", "descending", "vam", "grade",
    "elevationchange", "ngp"};

// Athlete values that are looked up for the date of the workout.
constexpr std::array<std::string_view, 7> kDatedNames = {"weight", "sftp", "mhr", "thr", "tpace", "tswimpace",
                                                         "tcadence"};

template <size_t N>
bool isOneOf(std::array<std::string_view, N> const& names, std::string const& name)
{
    for (std::string_view candidate : names) {
        if (candidate == name)
            return true;
    }
    return false;
}

// One value with its units tag and no x, so merge leaves it to the base parser.
VXDataFrame* oneValue(double value, VXUnits const& units, bool scale = true)
{
    auto* frame = new VXDataFrame();
    frame->addVector("y", VXVector::repV(1, scale ? units.scale(value) : value));
    frame->addVector("unitsy", VXVector::repV(1, units.tag()));
    return frame;
}

} // namespace

// Takes an override of the workout first, then the range's own value.
VXDataFrame* VXWorkoutExpressionParser::rangeSymbol(std::string const& name)
{
    if (!isOneOf(kRangeNames, name))
        return nullptr;
    VXUnits const& units = *homeUnits(name);

    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    // Overrides hold for the workout as a whole, so they count only without a range or for the one
    // tagged rALL. With a tss override of 80, rALL reports 80 before scaling, while any other
    // range reports its own value.
    if (workout && (!rangeItem || rangeItem->tag() == rALL)) {
        double override = VXVector::notAvailable;
        if (name == "tss")
            override = workout->overrideTss();
        else if (name == "duration")
            override = workout->overrideDuration();
        else if (name == "distance")
            override = workout->overrideDistance();
        else if (name == "work")
            override = workout->overrideWork();
        // notAvailable covers both a name that has no override and an override that is not set.
        if (override != VXVector::notAvailable)
            return oneValue(override, units);
    }
    if (rangeItem)
        return oneValue(rangeItem->variableValue(name), units);
    // Without a range the name is still claimed, with a missing value, instead of being passed on.
    return oneValue(VXVector::notAvailable, units);
}

VXDataFrame* VXWorkoutExpressionParser::athleteMetricSymbol(std::string const& name)
{
    if (!isOneOf(kDatedNames, name))
        return nullptr;
    // Validation is answered before a workout is looked for, so an expression can be validated
    // without one. It needs only the units, taken from the home document.
    if (validateMode == 1) {
        auto* frame = new VXDataFrame();
        frame->addVector("y", VXVector());
        frame->addVector("unitsy", VXVector::repV(1, homeUnits(name)->tag()));
        return frame;
    }
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    if (!workout)
        return nullptr;
    VXAthleteDocument const* athlete = workout->athleteDocument();
    // An empty frame ends the search here; null would send the name on to athleteSymbol and the
    // base parser.
    if (!athlete)
        return new VXDataFrame();
    VXUnits const& units = *athlete->unitsForVariable(name);
    // The workout's date is passed, so an older workout is evaluated with the athlete's values for
    // that day and not with today's.
    return oneValue(athlete->variableValue(name, workout->dateTime().date(), false), units);
}

// Athlete values that are read without a date, unlike those of athleteMetricSymbol. No athlete or
// an unknown name gives null, and symbol then turns to the base parser.
VXDataFrame* VXWorkoutExpressionParser::athleteSymbol(std::string const& name)
{
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    if (!workout)
        return nullptr;
    VXAthleteDocument const* athlete = workout->athleteDocument();
    if (!athlete)
        return nullptr;
    VXDataFrame* frame = nullptr;
    if (name == "age") {
        frame = new VXDataFrame();
        frame->addVector("y", VXVector::repV(1, roundToDouble(athlete->age(), 0)));
    } else if (name == "gender") {
        frame = new VXDataFrame();
        frame->addVector("y", VXVector::repV(1, athlete->gender()));
    } else if (name == "atlconstant" || name == "ctlconstant" || name == "rampconstant") {
        double const value = name == "atlconstant"   ? athlete->atlConstant()
                             : name == "ctlconstant" ? athlete->ctlConstant()
                                                     : athlete->rampConstant();
        frame = new VXDataFrame();
        frame->addVector("y", VXVector::repV(1, value));
    } else {
        return nullptr;
    }
    // Reached only with a frame, since unknown names have returned. The units supply just the tag;
    // the values above are stored unscaled.
    frame->addVector("unitsy", VXVector::repV(1, homeUnits(name)->tag()));
    return frame;
}

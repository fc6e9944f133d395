/*
 * Answers questions about an athlete's training levels: the bounds of a numbered level, its name,
 * and how much of a series falls into each level. A scheme key selects a calculator that lives for
 * one call and holds the levels of the date last given to calculateLevels, so counts, bounds and
 * descriptions are read after that call. Expressions number levels upwards from 0 at the lowest,
 * while the calculator holds them the other way round, so indexes are mirrored with count - 1 - n.
 * Failure returns null with a message in errorText, except when a quit stops the loop over days.
 */
#include "expressions/VXExpressionParser.h"

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "expressions/VXExpressionParserStatistics.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <memory>

using namespace exprstats;

namespace {

// The scheme key of an argument's "y": its one text, lower-cased; the empty text otherwise.
std::string schemeKey(VXVector const& key)
{
    return key.length() == 1 ? lowercase(key.stringValue(0)) : std::string();
}

// Finds the scheme for an athlete; null with the message set.
std::unique_ptr<VXTrainingLevelCalculatorBase> findScheme(exprdocs::LevelSubject const& subject,
                                                          VXVector const& key, std::string& errorText)
{
    // Refused before the scheme is looked up, so callers can hand subject.athlete to the
    // calculator without testing it again.
    if (!subject.athlete) {
        errorText = translate("Internal error document.");
        return nullptr;
    }
    std::unique_ptr<VXTrainingLevelCalculatorBase> calculator(trainingLevelsCalculator(schemeKey(key)));
    if (!calculator)
        errorText = translate("Unknown training levels.");
    return calculator;
}

// Index of level number n counted from the lowest level; wraps around past the levels held.
unsigned int heldIndex(VXTrainingLevelCalculatorBase const& calculator, unsigned int n)
{
    // With 5 levels, n = 0 gives index 4 and n = 4 gives 0. n = 5 would give 0xFFFFFFFF, which is
    // why level() compares n with count() first.
    return calculator.count() - 1 - n;
}

// The bound of level n on each day of the range. A range without a start or a length, or one
// outside the calendar, has no days.
VXDataFrame* boundsByDay(VXExpressionParser const& parser, VXTrainingLevelCalculatorBase& calculator,
                         exprdocs::LevelSubject const& subject, unsigned int n, bool upper)
{
    std::vector<double> bounds;
    std::vector<double> days;
    double const start = subject.rangeStart;
    double const length = subject.rangeLength;
    // The limit on start also keeps its conversion to unsigned below within the calendar.
    if (start != NA && length != NA && start >= 0 && length >= 0 && start <= VXDate::lastSerial) {
        double const endValue = start + length;
        unsigned int const first = roundDownToUnsigned(start);
        // The end is exclusive and is capped while still a double, so a huge length never reaches
        // the conversion to unsigned. A start of 100.5 with length 2 gives first 100 and end 103,
        // hence days 100, 101 and 102.
        unsigned int const end =
            endValue >= VXDate::lastSerial + 1.0 ? VXDate::lastSerial + 1 : roundUpToUnsigned(endValue);
        for (unsigned int d = first; d < end; ++d) {
            // Quitting returns null without a message; the frame is only allocated after the loop,
            // so there is nothing to free here.
            if (parser.isQuit())
                return nullptr;
            // Replaces the levels of the day before, so the index has to be worked out again from
            // the count of this day.
            calculator.calculateLevels(subject.athlete, VXDate(d));
            unsigned int const i = heldIndex(calculator, n);
            bounds.push_back(upper ? calculator.toLevel(i) : calculator.fromLevel(i));
            days.push_back(d);
        }
    }
    auto* R = new VXDataFrame;
    R->addVector("y", numberVector(bounds));
    R->addVector("x", numberVector(days));
    R->addVector("unitsy", unitVector(uNONE));
    R->addVector("unitsx", unitVector(uDATE));
    return R;
}

} // namespace

namespace exprlevels {

VXDataFrame* level(VXExpressionParser const& parser, std::string& errorText, exprdocs::LevelSubject const& subject,
                   VXDataFrame const* scheme, VXDataFrame const* number, Lookup lookup)
{
    VXVector const* key = vectorOf(scheme, "y");
    VXVector const* levelNumber = vectorOf(number, "y");
    // The scheme must be text and the level a number; the lookup only decides which function the
    // message names.
    if (!key || !key->hasStrings() || !levelNumber || !levelNumber->hasNumbers()) {
        errorText = lookup == Lookup::From ? "Unregonized argument to levelfrom"
                    : lookup == Lookup::To ? "Unregonized argument to levelto"
                                           : "Unregonized argument to levelname";
        return nullptr;
    }
    std::unique_ptr<VXTrainingLevelCalculatorBase> calculator = findScheme(subject, *key, errorText);
    if (!calculator)
        return nullptr;
    // Anything but exactly one number becomes the largest unsigned value, which the range checks
    // below reject like any other level that is too high.
    unsigned int const n = levelNumber->length() == 1 ? roundToUnsigned(levelNumber->value(0)) : 0xFFFFFFFFu;

    // A name needs a single date, the workout's or else today's, and never runs over the days of a
    // range.
    if (lookup == Lookup::Name) {
        calculator->calculateLevels(subject.athlete,
                                    subject.hasWorkout ? subject.workoutDate : VXDate::currentDate());
        if (n >= calculator->count()) {
            errorText = translate("Training level out of range");
            return nullptr;
        }
        auto* R = new VXDataFrame;
        R->addVector("y", VXVector::repV(1, calculator->description(heldIndex(*calculator, n))));
        R->addVector("unitsy", unitVector(uNONE));
        return R;
    }

    // Whether the level exists is decided by today's levels.
    calculator->calculateLevels(subject.athlete, VXDate::currentDate());
    if (n >= calculator->count()) {
        errorText = translate("Training level out of range");
        return nullptr;
    }
    bool const upper = lookup == Lookup::To;
    // Without a workout the answer is a series with one bound per day of the range; with one it is
    // a single number for the workout's date.
    if (!subject.hasWorkout)
        return boundsByDay(parser, *calculator, subject, n, upper);
    // Overwrites today's levels, which served only for the range check, so the index below uses
    // the count of the workout's date.
    calculator->calculateLevels(subject.athlete, subject.workoutDate);
    unsigned int const i = heldIndex(*calculator, n);
    return numberFrame(upper ? calculator->toLevel(i) : calculator->fromLevel(i), uNONE);
}

VXDataFrame* levelBins(std::string& errorText, exprdocs::LevelSubject const& subject, VXVector const& y,
                       VXVector const& x, std::string const& unitsx, VXVector const& key)
{
    std::unique_ptr<VXTrainingLevelCalculatorBase> calculator = findScheme(subject, key, errorText);
    if (!calculator)
        return nullptr;
    // An athlete's own document has no workout date: its levels of today apply.
    calculator->calculateLevels(subject.athlete, subject.hasWorkout ? subject.workoutDate : VXDate::currentDate());
    // Read after calculateLevels and used for the bins, the labels and the mirrored index alike,
    // so these stay the same size.
    unsigned int const count = calculator->count();

    std::vector<double> values;
    std::vector<unsigned char> available;
    readAvailable(y, values, available);
    std::vector<double> steps;
    xSteps(x, static_cast<unsigned int>(values.size()), steps);
    std::vector<double> sums(count, 0.0);
    for (size_t i = 0; i < values.size(); ++i) {
        if (!available[i])
            continue;
        // A value in no level (-1) gives the index count, outside the bins.
        unsigned int const bin = count - 1 - static_cast<unsigned int>(calculator->level(values[i]));
        // With 5 levels, a value in held level 4 lands in bin 0, the lowest. The bin receives the
        // value's step along x, so the sums measure extent along x and not the number of samples.
        if (bin < count)
            addStep(sums[bin], steps[i]);
    }
    std::vector<std::string> labels(count);
    // Uses the same mirroring as the bins, so label j describes sum j.
    for (unsigned int j = 0; j < count; ++j)
        labels[j] = calculator->description(heldIndex(*calculator, j));

    auto* R = new VXDataFrame;
    R->addVector("y", numberVector(sums));
    // The sums are made of x steps and therefore carry the units of x, while the x column holds
    // the level names and has none.
    R->addVector("unitsy", unitVector(unitsx));
    VXVector* labelVector = R->createStringVector("x", count, count);
    if (count)
        labelVector->setStringValues(0, count, labels.data());
    R->addVector("unitsx", unitVector(uNONE));
    return R;
}

} // namespace exprlevels

VXDataFrame* VXExpressionParser::levelfrom(VXDataFrame const* a, VXDataFrame const* b)
{
    return exprlevels::level(*this, errorText, exprdocs::levelSubject(document, rangeItem), a, b,
                             exprlevels::Lookup::From);
}

VXDataFrame* VXExpressionParser::levelto(VXDataFrame const* a, VXDataFrame const* b)
{
    return exprlevels::level(*this, errorText, exprdocs::levelSubject(document, rangeItem), a, b,
                             exprlevels::Lookup::To);
}

VXDataFrame* VXExpressionParser::levelname(VXDataFrame const* a, VXDataFrame const* b)
{
    return exprlevels::level(*this, errorText, exprdocs::levelSubject(document, rangeItem), a, b,
                             exprlevels::Lookup::Name);
}

// Athlete constants, channel references, dated settings and workout-cache columns.
#include "evaluators/VXAthleteExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXWorkoutExpressionParser.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

char const* const kSettings[] = {"sftp", "mhr", "thr", "tpace", "tswimpace", "tcadence", "weight"};

// workoutSymbol tests these before the number columns. A name found here is read as a string and
// takes no unit scaling.
char const* const kTextColumns[] = {"desc", "description", "notes", "sport", "subsport", "code", "title", "filepath"};

char const* const kNumberColumns[] = {
    "date", "elapsedduration", "movingduration", "pedalingduration", "duration", "tssduration", "distance",
    "work", "np", "if", "tss", "vi", "ef", "pwhr", "pahr", "climbing", "descending", "vam", "grade",
    "elevationchange", "ngp", "plannedtss", "plannedduration", "planneddistance", "plannedwork"};

// The array is taken by reference so that N comes from its type and the loop covers the whole
// list. Letter case is ignored, so a match does not mean the name is already in lower case.
template <size_t N>
bool isNamed(char const* const (&names)[N], std::string const& name)
{
    for (char const* candidate : names) {
        if (asciiEqualNoCase(name, candidate))
            return true;
    }
    return false;
}

// Stands in for a result while an expression is only being validated: both columns are empty, but
// their unit tags are set, so units can be read without data. The caller owns the frame.
VXDataFrame* placeholder(std::string const& xTag, std::string const& yTag)
{
    auto* frame = new VXDataFrame();
    frame->addVector("x", VXVector());
    frame->addVector("unitsx", VXVector::repV(1, xTag));
    frame->addVector("y", VXVector());
    frame->addVector("unitsy", VXVector::repV(1, yTag));
    return frame;
}

} // namespace

// Unlike the table lookups, these comparisons are case-sensitive: "age" matches and "Age" gives
// null. The result has a single "y" value and no "x", because a constant belongs to no date. Null
// means either that there is no athlete or that the name is not a constant.
VXDataFrame* VXAthleteExpressionParser::constantSymbol(std::string const& name)
{
    VXAthleteDocument const* athlete = this->athlete();
    if (!athlete)
        return nullptr;
    auto* frame = new VXDataFrame();
    if (name == "age")
        frame->addVector("y", VXVector::repV(1, roundToDouble(athlete->age(), 0)));
    else if (name == "gender")
        frame->addVector("y", VXVector::repV(1, athlete->gender()));
    else if (name == "atlconstant")
        frame->addVector("y", VXVector::repV(1, athlete->atlConstant()));
    else if (name == "ctlconstant")
        frame->addVector("y", VXVector::repV(1, athlete->ctlConstant()));
    else if (name == "rampconstant")
        frame->addVector("y", VXVector::repV(1, athlete->rampConstant()));
    else {
        // The frame is allocated before the name is known to be valid, so an unknown name has to
        // free it here.
        delete frame;
        return nullptr;
    }
    frame->addVector("unitsy", VXVector::repV(1, VXWorkoutExpressionParser::homeUnits(name)->tag()));
    return frame;
}

// Null has two meanings here: the name is not a channel, or it is one but the parser is not
// validating. The counter tells them apart, since it grows in both modes once the name is
// recognised.
VXDataFrame* VXAthleteExpressionParser::channelSymbol(std::string const& name)
{
    if (!VXWorkoutDocument::isChannel(name))
        return nullptr;
    ++channelReferenceCount;
    if (validateMode != 1)
        return nullptr;
    return placeholder(document->unitsForVariable(vDATE)->tag(), document->unitsForVariable(name)->tag());
}

// Null says the name is not a dated setting. An empty frame says that it is one, but that there
// are no entries or no usable days. Otherwise the dated entries become one value per day, each
// entry holding until the next one takes over.
VXDataFrame* VXAthleteExpressionParser::athleteSymbol(std::string const& name)
{
    if (!isNamed(kSettings, name))
        return nullptr;
    VXAthleteDocument const* athlete = this->athlete();
    if (validateMode == 1)
        return placeholder(document->unitsForVariable(vDATE)->tag(), document->unitsForVariable(name)->tag());

    std::vector<double> dates, values;
    if (!athlete->copyVariable(name, dates, values) || dates.size() != values.size())
        return new VXDataFrame();
    // Without a range, or with one whose days are not known, there are no days to fill.
    if (!rangeItem || rangeItem->from() == DBL_MAX || rangeItem->length() == DBL_MAX)
        return new VXDataFrame();
    double const first = roundDownToDouble(rangeItem->from());
    // The last day is the one the range still touches. From 100 with length 7 gives ceil(107) - 1
    // = 106, so seven days; from 100.25 gives ceil(107.25) - 1 = 107, so eight days, the first and
    // last only partly covered.
    double const last = roundUpToDouble(rangeItem->from() + rangeItem->length()) - 1;
    // Written as a negation so that a NaN bound is rejected too. The upper limit keeps a huge
    // range from allocating a row for each of its days.
    if (!(last >= first) || last - first > 1e6)
        return new VXDataFrame();

    VXUnits const& dateUnits = *document->unitsForVariable(vDATE);
    VXUnits const& units = *document->unitsForVariable(name);
    auto* frame = new VXDataFrame();
    VXVector const days = VXVector::seqV(first, last, 1);
    frame->addVector("x", days);
    frame->addVector("unitsx", VXVector::repV(1, dateUnits.tag()));
    VXVector* y = frame->createVector("y", days.length(), 0);
    frame->addVector("unitsy", VXVector::repV(1, units.tag()));

    // Start at the last entry on or before the first day, else at the first entry.
    size_t e = 0;
    // The binary search needs the dates in ascending order. With entries on days 10, 20 and 30 and
    // a first day of 25, it stops at 30 and the step back selects 20, whose value already holds on
    // day 25.
    auto const after = std::upper_bound(dates.begin(), dates.end(), first);
    if (after != dates.begin())
        e = static_cast<size_t>(after - dates.begin()) - 1;
    // Days before the first entry keep this value: if the range starts on day 5 and the first
    // entry is on day 10, days 5 to 9 are not available.
    double inForce = VXVector::notAvailable;
    for (unsigned int k = 0; k < days.length(); ++k) {
        unsigned int const day = static_cast<unsigned int>(first) + k;
        // A loop rather than a single test, because several entries can fall between two steps or
        // on the same day. Entry times are cut to whole days, so with entries at 25.3 and 25.8 day
        // 25 gets the later one.
        while (e < dates.size() && roundDownToUnsigned(dates[e]) <= day) {
            inForce = units.scale(values[e]);
            ++e;
        }
        // Added on each pass, changed or not, so that "y" ends up exactly as long as "x".
        y->add(inForce);
    }
    return frame;
}

// Builds one row per workout that passes the range and sport filters, with its date and time as
// "x" and the requested column as "y". Rows are copied out under the cache lock, then sorted and
// turned into a frame after it is released. Null means the name is not a workout column.
VXDataFrame* VXAthleteExpressionParser::workoutSymbol(std::string const& name)
{
    bool const text = isNamed(kTextColumns, name);
    if (!text && !isNamed(kNumberColumns, name))
        return nullptr;
    VXAthleteDocument* athlete = this->athlete();
    // The table lookup ignores case, so the later lookups by variable use one lower-case spelling.
    std::string const key = lowercase(name);
    if (validateMode == 1)
        return placeholder(document->unitsForVariable(vDATE)->tag(), document->unitsForVariable(key)->tag());

    VXUnits const& units = *document->unitsForVariable(key);
    // The cast gives null when there is no range item or it is of another type. The loop below
    // then skips each workout and the result has no rows.
    auto const* range = dynamic_cast<VXAthleteRangeItem const*>(rangeItem);
    struct Row {
        double x;
        double number;
        std::string text;
    };
    std::vector<Row> rows;
    {
        // The lock must span the whole walk, since the iterators and item pointers belong to the
        // shared cache. The rows hold their own copies, so nothing below this block needs it.
        VXLock lock("workout cache", athlete->workoutCacheMutex());
        rows.reserve(athlete->countWorkouts());
        for (auto it = athlete->beginWorkout(); it != athlete->endWorkout(); ++it) {
            VXWorkoutCacheItem const* item = *it;
            if (!range || !range->isInRange(item->dateTime()))
                continue;
            // An empty tag set means no filter by sport.
            if (!tags.empty() && tags.find(item->sportType()) == tags.end())
                continue;
            Row row{item->dateTime().serial(), 0, std::string()};
            if (text)
                row.text = item->valueForStringVariable(key);
            else
                row.number = units.scale(item->valueForVariable(key));
            rows.push_back(std::move(row));
        }
    }
    // Workouts added since the last rebuild sit at the end of the cache: keep "x" ascending.
    std::stable_sort(rows.begin(), rows.end(), [](Row const& a, Row const& b) { return a.x < b.x; });

    // Whole columns at once: a vector takes its lock once per call, not once per workout.
    auto* frame = new VXDataFrame();
    auto const n = static_cast<unsigned int>(rows.size());
    std::vector<double> xs(n);
    for (unsigned int k = 0; k < n; ++k)
        xs[k] = rows[k].x;
    frame->createVector("x", n, n)->setValues(0, n, xs.data());
    if (text) {
        std::vector<std::string> texts(n);
        // The strings can be moved because the rows are not read again; their dates were copied
        // above.
        for (unsigned int k = 0; k < n; ++k)
            texts[k] = std::move(rows[k].text);
        frame->createStringVector("y", n, n)->setStringValues(0, n, texts.data());
    } else {
        std::vector<double> numbers(n);
        for (unsigned int k = 0; k < n; ++k)
            numbers[k] = rows[k].number;
        frame->createVector("y", n, n)->setValues(0, n, numbers.data());
    }
    frame->addVector("unitsx", VXVector::repV(1, document->unitsForVariable(vDATE)->tag()));
    frame->addVector("unitsy", VXVector::repV(1, units.tag()));
    return frame;
}

#include "expressions/VXExpressionParserStatistics.h"

#include "runtime/VXApp.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"

// The statistics functions reach documents and range items only through these answers. The
// workout, athlete and home document classes are not in the core yet, so every document and
// range item reads as absent here; the answers get their document forms when those classes land.

namespace exprdocs {

double rangeStart(VXRangeItemBase const*)
{
    return exprstats::NA;
}

double rangeLength(VXRangeItemBase const*)
{
    return exprstats::NA;
}

std::string homeElapsedTimeTag()
{
    // Without a home document: the units that the registry gives elapsed time, which are the
    // same in both units systems.
    VXApp* app = theVXApp();
    return app ? app->unitsForVariable(kTIME, UnitsMetric)->tag() : std::string();
}

std::string elapsedTimeTag(VXDocumentBase*)
{
    return homeElapsedTimeTag();
}

int workoutHasTag(VXDocumentBase*, std::string const&)
{
    return -1;
}

LevelSubject levelSubject(VXDocumentBase*, VXRangeItemBase const*)
{
    return LevelSubject();
}

} // namespace exprdocs

/*
 * Answers the expression code's questions about the document around it: range position,
 * elapsed-time units, workout tags and the subject for level lookups. Null documents and ranges
 * are accepted and turned into fallbacks or marker values.
 */
#include "expressions/VXExpressionParserStatistics.h"

#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXWorkoutDocument.h"

namespace exprdocs {

double rangeStart(VXRangeItemBase const* range)
{
    return range ? range->from() : exprstats::NA;
}

double rangeLength(VXRangeItemBase const* range)
{
    return range ? range->length() : exprstats::NA;
}

std::string homeElapsedTimeTag()
{
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return std::string();
    if (VXHomeDocument* home = app->homeDocument()) {
        VXUnits const* units = home->unitsForVariable(kTIME);
        if (units && units != &nullUnits)
            return units->tag();
    }
    // Without a home document: elapsed time has the same units in both systems.
    return app->unitsForVariable(kTIME, UnitsMetric)->tag();
}

// Tries the document's own units, then the home document's, then the host's metric ones; without a
// host the tag is empty.
std::string elapsedTimeTag(VXDocumentBase* document)
{
    if (document) {
        VXUnits const* units = document->unitsForVariable(kTIME);
        // A document tree without its home document has no units to give.
        if (units && units != &nullUnits)
            return units->tag();
    }
    return homeElapsedTimeTag();
}

// Returns -1 when the document is null or not a workout, keeping that apart from 0 for a workout
// without the tag.
int workoutHasTag(VXDocumentBase* document, std::string const& lowerCaseTag)
{
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    if (!workout)
        return -1;
    return workout->hasTag(lowerCaseTag) ? 1 : 0;
}

LevelSubject levelSubject(VXDocumentBase* document, VXRangeItemBase const* range)
{
    LevelSubject subject;
    // A workout finds its athlete through its parent document, while other documents are asked
    // directly. The date is set only together with hasWorkout.
    if (auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document)) {
        VXDocumentBase* parent = workout->parentDocument();
        subject.athlete = parent ? parent->asAthleteDocument() : nullptr;
        subject.hasWorkout = true;
        subject.workoutDate = workout->dateTime().date();
    } else if (document) {
        subject.athlete = document->asAthleteDocument();
    }
    subject.rangeStart = rangeStart(range);
    subject.rangeLength = rangeLength(range);
    return subject;
}

} // namespace exprdocs

// The workout's own fields: channel list, crank length, planned values, notes and texts.
#include "evaluators/VXWorkoutExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutNote.h"

namespace {

// The frame has no x, which marks it as a single value; the units only supply the tag.
VXDataFrame* textValue(std::string const& value, VXUnits const& units)
{
    auto* frame = new VXDataFrame();
    frame->addVector("y", VXVector::repV(1, value));
    frame->addVector("unitsy", VXVector::repV(1, units.tag()));
    return frame;
}

// Unlike textValue, the number is scaled by the units whose tag is stored beside it.
VXDataFrame* numberValue(double value, VXUnits const& units)
{
    auto* frame = new VXDataFrame();
    frame->addVector("y", VXVector::repV(1, units.scale(value)));
    frame->addVector("unitsy", VXVector::repV(1, units.tag()));
    return frame;
}

} // namespace

// Answers from the workout's own fields. Null, for a document that is not a workout or a name not
// listed, lets symbol go on to the athlete's values.
VXDataFrame* VXWorkoutExpressionParser::workoutSymbol(std::string const& name)
{
    auto const* workout = dynamic_cast<VXWorkoutDocument const*>(document);
    if (!workout)
        return nullptr;

    if (name == "channels") {
        auto* frame = new VXDataFrame();
        frame->addVector("unitsy", VXVector::repV(1, uNONE));
        if (validateMode == 1) {
            frame->addVector("y", VXVector());
            return frame;
        }
        VXVector* names = frame->createStringVector("y", 0, 0);
        // Without a time channel the list stays empty. Otherwise time comes first, and it is
        // skipped inside the frames because a frame can carry its own time vector. Other names are
        // not checked for repeats, so one held by two frames is listed twice.
        if (workout->findVector(kTIME)) {
            names->add(kTIME);
            for (auto it = workout->beginFrame(); it != workout->endFrame(); ++it) {
                for (auto v = (*it)->beginVector(); v != (*it)->endVector(); ++v) {
                    if (v->first != kTIME)
                        names->add(v->first);
                }
            }
        }
        return frame;
    }
    // The value does not depend on the workout: 0.1725 is scaled by the home document's units,
    // which is why this is answered before the document's units are looked up.
    if (name == "cranklength") {
        VXUnits const& units = *homeUnits(name);
        auto* frame = new VXDataFrame();
        frame->addVector("unitsy", VXVector::repV(1, units.tag()));
        frame->addVector("y", validateMode == 1 ? VXVector() : VXVector::repV(1, units.scale(0.1725)));
        return frame;
    }
    // The names below return their real value in validation too; validateMode is not consulted
    // again.
    VXUnits const& units = *document->unitsForVariable(name);
    if (name == "plannedtss")
        return numberValue(workout->plannedTss(), units);
    if (name == "plannedduration")
        return numberValue(workout->plannedDuration(), units);
    if (name == "planneddistance")
        return numberValue(workout->plannedDistance(), units);
    if (name == "plannedwork")
        return numberValue(workout->plannedWork(), units);
    if (name == "notes") {
        std::string joined;
        for (auto it = workout->beginNote(); it != workout->endNote(); ++it) {
            std::string const body = it->body();
            // The trimmed copy only decides whether the note is blank; the body itself is joined
            // with its own spacing. A note Ride with "Good" and a note Food with only spaces give
            // the line Ride followed by the line Good.
            std::string trimmed = body;
            trim(trimmed);
            if (trimmed.empty())
                continue;
            joined += it->heading() + "\n" + body + "\n";
        }
        trim(joined);
        return textValue(joined, units);
    }
    if (name == "desc" || name == "description")
        return textValue(workout->description(), units);
    // sportType holds the finer subsport; the name sport is derived from it by subsportToSport.
    if (name == "subsport")
        return textValue(workout->sportType(), units);
    if (name == "sport")
        return textValue(subsportToSport(workout->sportType()), units);
    if (name == "code")
        return textValue(workout->workoutCode(), units);
    if (name == "title")
        return textValue(workout->workoutTitle(), units);
    if (name == "filepath")
        return textValue(workout->relativePath(), units);
    if (name == "createdbybuild")
        return textValue(workout->createdByBuild(), units);
    return nullptr;
}

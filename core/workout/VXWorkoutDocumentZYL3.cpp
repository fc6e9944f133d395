/*
 * Loads a workout from the older ZYL3 format, whose parts can only be read one after the other.
 * The head comes first, then channels, ranges, a dictionary, tiles and samples, then trailing
 * fields that depend on the file's version. Values that are not kept must still be read to reach
 * what follows. The step object s carries the success of all reads in s.ok, and the file's ranges
 * are added to the workout only at the end, once the time channel can limit them.
 */
#include "workout/VXWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "legacy/VXChartTilesZYL3.h"
#include "legacy/VXReaderZYL.h"
#include "legacy/VXStepsZYL3.h"
#include "legacy/VXWorkoutFileZYL3.h"
#include "legacy/VXWorkoutSamplesZYL3.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "data/VXVector.h"

#include <cmath>
#include <map>

// The text parameter has no name and is not filled, so a failure shows only in the false result.
// Members set before the failure keep their new values.
bool VXWorkoutDocument::loadDocumentZYL3(VXReader* source, std::string&)
{
    VXReaderZYL reader(source);
    VXStepsZYL3 s(reader);
    VXWorkoutHeadZYL3 head;
    loadWorkoutHeadZYL3(s, head, 30);
    unsigned int const v = head.version;

    if (head.hasDescription)
        setDescription(head.description);
    if (head.hasNotes)
        parseOldNotes(head.notes);
    // Files before the sport code, and a code that failed to read, give a road ride.
    setSportType(head.hasSportCode ? convertSportType(static_cast<unsigned int>(head.sportCode)) : sportROADBIKE);
    if (head.hasSportCode && head.sportCode == 6)
        addTag("Race");
    setWorkoutCode(head.workoutCode);
    if (head.hasLastName)
        setAthleteLastName(head.lastName);
    if (head.hasFirstName)
        setAthleteFirstName(head.firstName);
    if (head.hasDate && head.hasTime)
        setDateTimeX(VXDateTime(head.date, head.time));
    setFtp(head.ftp);
    if (head.hasWeight) {
        double const weight = workoutWeightZYL3(head.weight);
        if (weight != VXVector::notAvailable)
            setAthleteWeight(weight);
    }
    if (!head.deviceReadFailed) {
        std::string maker, model;
        // For an unknown device the make and model stay as they were, and the tag below is built
        // from those.
        if (deviceFromZYL3(head.deviceIndex, maker, model)) {
            setDeviceMake(maker);
            setDeviceModel(model);
        }
        std::string tag = _deviceMake;
        if (!_deviceModel.empty())
            tag += (tag.empty() ? "" : " ") + _deviceModel;
        if (!tag.empty())
            addTag(tag);
    }

    std::vector<VXWorkoutRangeZYL3> ranges;
    if (s.ok)
        s.check(loadChannels(reader));
    if (s.ok)
        s.check(loadRanges(reader, ranges));
    if (s.ok) {
        // Read only to move past it; the map is dropped at the end of this block.
        std::map<std::string, std::string> dictionary;
        s.check(loadDictionary(reader, dictionary));
    }
    if (s.ok)
        s.check(loadTiles(reader));
    if (s.ok)
        s.check(loadSamples(*this, reader, v, head.channelLetters, ranges));

    // Versions 2 to 4 carry a sport code here, which replaces the sport set from the head.
    if (v >= 2 && v <= 4) {
        int code = 0;
        s.intValue(code);
        if (s.ok)
            setSportType(convertSportType(static_cast<unsigned int>(code)));
    }
    if (v >= 14) {
        s.skipDate();
        VXTime time;
        s.time(time);
    }
    if (v >= 13)
        s.skipString();
    if (v >= 17 && s.ok)
        s.check(loadNormalizedGradedPaceCache(reader));
    if (v >= 29) {
        double tss = 0;
        s.doubleValue(tss);
        // NaN or a negative number means no override is set.
        if (s.ok)
            _overrideTss = std::isnan(tss) || tss < 0 ? VXVector::notAvailable : tss;
    }
    if (v >= 30)
        s.skipDouble();
    int workoutId = 0;
    if (v >= 31) {
        bool const before = s.ok;
        s.intValue(workoutId);
        if (before && !s.ok)
            return false; // the id itself failed: leave it alone
    }
    // Negative ids become 0. This also runs when an earlier part failed, which is why the general
    // test of s.ok comes after it.
    setQlWorkoutId(workoutId < 0 ? 0 : workoutId);
    if (!s.ok)
        return false;

    updateWorkoutRangeList();
    VXDataFrame const* frame = findVector(kTIME);
    VXVector const* times = frame ? frame->vectorByName(kTIME) : nullptr;
    // Without time values the ranges cannot be placed, so they are left out and the load still
    // succeeds.
    if (!times || times->length() == 0)
        return true;
    double const last = times->value(times->length() - 1);
    for (VXWorkoutRangeZYL3 const& record : ranges) {
        if (record.startTime == VXVector::notAvailable || record.endTime == VXVector::notAvailable)
            continue;
        double const start = record.startTime;
        // An end past the last time value is cut back: 100 to 500 with a last time of 400 gives a
        // length of 300.
        double const end = record.endTime > last ? last : record.endTime;
        double const length = end - start;
        // Drops ranges that are empty, reversed or start at or after the last time value.
        if (!(end > start) || almostEqual(end, start) || almostEqual(length, 0) || !(length > 0))
            continue;
        std::string name = record.name;
        trim(name);
        if (name.empty())
            name = "Range";
        auto* range = new VXWorkoutRangeItem(name, uniqueRangeTag(), start, length, record.visible);
        range->setSportType(sportType());
        // "Lap 3" counts as set by the device, while "Laps" lacks the blank and counts as the
        // user's.
        range->addTag(name.rfind("Lap ", 0) == 0 ? rDEVICE : rUSER);
        if (record.linked != 0)
            range->addTag(stringFormat("Linked %u", record.linked));
        // A range that is taken belongs to the workout; a refused one is still owned here.
        if (!addWorkoutRange(range))
            delete range;
    }
    return true;
}

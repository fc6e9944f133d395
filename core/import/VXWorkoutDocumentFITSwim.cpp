// The lap-swimming FIT builder: one row per pool length, one empty row per rest, a range per lap.

#include "import/VXFitImport.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "import/VXFitDeviceClock.h"
#include "import/VXFitToString.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

constexpr double NA = DBL_MAX;

// A length's elapsed time in seconds: its own, else the span of its two time stamps; not
// available when neither is known.
double lengthDuration(FIT_LENGTH_MESG const& length)
{
    if (length.total_elapsed_time != kFitUInt32Invalid)
        return length.total_elapsed_time / 1000.0;
    if (fitLengthStartTold(length.start_time) && length.timestamp != kFitDateTimeInvalid &&
        length.timestamp >= length.start_time)
        return double(length.timestamp - length.start_time);
    return NA;
}

// The pool's length as the first lap with active lengths tells it: its distance over them.
double poolLengthOfLaps(VXRawFitData const& store)
{
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        if (entry.mesgNum != FIT_MESG_NUM_LAP)
            continue;
        FIT_LAP_MESG const& lap = entry.lap;
        if (lap.total_distance != kFitUInt32Invalid && lap.total_distance > 0 &&
            lap.num_active_lengths != kFitUInt16Invalid && lap.num_active_lengths > 0)
            return roundToDouble(lap.total_distance / 100.0 / lap.num_active_lengths, -2);
    }
    return NA;
}

struct SwimRows {
    bool speed = false, cadence = false, strokes = false, strokeType = false;
    std::vector<double> time, distance, speeds, cadences, strokeCounts;
    std::vector<std::string> strokeTypes;

    size_t size() const { return time.size(); }
    void lengthen(size_t n)
    {
        if (n <= time.size())
            return;
        time.resize(n, NA);
        distance.resize(n, NA);
        if (speed)
            speeds.resize(n, NA);
        if (cadence)
            cadences.resize(n, NA);
        if (strokes)
            strokeCounts.resize(n, NA);
        if (strokeType)
            strokeTypes.resize(n);
    }
};

} // namespace

uint32_t fitSessionlessSwimStart(uint32_t firstLengthStart, uint32_t timerStart, uint32_t created,
                                 std::span<uint32_t const> others, uint32_t now)
{
    return firstLengthStart != kFitDateTimeInvalid ? firstLengthStart
                                                   : fitStamplessStart(timerStart, created, others, now);
}

bool fitIsTimerStart(FIT_EVENT_MESG const& event)
{
    return event.event == 0 && event.event_type == 0 && event.timestamp != kFitDateTimeInvalid;
}

bool fitIsLapSwim(FIT_SESSION_MESG const& session)
{
    return session.sport == 5 && session.sub_sport == 17;
}

uint32_t fitFirstLengthStart(VXRawFitData const& store)
{
    std::vector<uint32_t> const starts = fitLengthStarts(store);
    return starts.empty() ? kFitDateTimeInvalid : starts.front();
}

bool fitLengthStartTold(uint32_t start)
{
    return start != kFitDateTimeInvalid && start != 0;
}

uint32_t fitLengthStart(FIT_LENGTH_MESG const& length)
{
    if (fitLengthStartTold(length.start_time))
        return length.start_time;
    if (length.timestamp == kFitDateTimeInvalid || length.total_elapsed_time == kFitUInt32Invalid)
        return kFitDateTimeInvalid;
    // The second it began in: its elapsed time in whole seconds, rounded up, back from its end.
    uint64_t const elapsed = (uint64_t(length.total_elapsed_time) + 999) / 1000;
    if (elapsed > length.timestamp)
        return kFitDateTimeInvalid;
    uint32_t const start = length.timestamp - uint32_t(elapsed);
    return fitLengthStartTold(start) ? start : kFitDateTimeInvalid;
}

uint32_t fitSwimNotBefore(uint32_t sessionStart, uint32_t created, uint32_t timerStart, uint32_t firstRecord,
                          std::span<uint32_t const> lapStarts, std::span<FIT_LENGTH_MESG const> lengths)
{
    if (sessionStart != kFitDateTimeInvalid)
        return sessionStart;
    uint32_t first = std::min(timerStart, firstRecord);
    if (!VXFitDeviceClock::isDeviceClock(created))
        first = std::min(first, created);
    for (uint32_t const start : lapStarts)
        if (fitLengthStartTold(start))
            first = std::min(first, start);
    for (FIT_LENGTH_MESG const& length : lengths)
        if (fitLengthStartTold(length.start_time))
            first = std::min(first, length.start_time);
    return first;
}

std::vector<uint32_t> fitLengthStarts(std::span<FIT_LENGTH_MESG const> lengths, uint32_t notBefore)
{
    constexpr uint32_t none = kFitDateTimeInvalid;
    // A time plus or less some milliseconds, in the second it falls in; none where that tells no time.
    auto const moved = [](uint32_t at, int64_t ms) {
        int64_t const to = int64_t(at) * 1000 + ms;
        return to < 1000 || to >= int64_t(none) * 1000 ? none : uint32_t(to / 1000);
    };
    std::vector<uint32_t> starts(lengths.size(), none);
    uint32_t low = notBefore;
    for (size_t i = 0; i < lengths.size(); ++i) {
        FIT_LENGTH_MESG const& l = lengths[i];
        uint32_t start = fitLengthStart(l);
        if (!fitLengthStartTold(l.start_time)) {
            if (start == none && l.timestamp == none) {
                // Neither start nor end: where the length before it ends, else at the next one's told
                // start less its own elapsed time, else at the bounds.
                FIT_LENGTH_MESG const* before = i > 0 ? &lengths[i - 1] : nullptr;
                FIT_LENGTH_MESG const* next = i + 1 < lengths.size() ? &lengths[i + 1] : nullptr;
                if (before && starts[i - 1] != none && before->total_elapsed_time != kFitUInt32Invalid)
                    start = moved(starts[i - 1], before->total_elapsed_time);
                else if (next && fitLengthStartTold(next->start_time) && l.total_elapsed_time != kFitUInt32Invalid)
                    start = moved(next->start_time, -int64_t(l.total_elapsed_time));
                else
                    start = low;
            }
            // A start found before what the file tells is none (a damaged elapsed time, or one
            // rounded up): the length begins at the bound.
            if (start != none && low != none && start < low)
                start = low;
        }
        starts[i] = start;
        if (start != none && (low == none || start > low))
            low = start;
    }
    return starts;
}

std::vector<uint32_t> fitLengthStarts(VXRawFitData const& store)
{
    std::vector<FIT_LENGTH_MESG> lengths;
    std::vector<uint32_t> lapStarts;
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        if (entry.mesgNum == FIT_MESG_NUM_LENGTH)
            lengths.push_back(entry.length);
        else if (entry.mesgNum == FIT_MESG_NUM_LAP)
            lapStarts.push_back(entry.lap.start_time);
    }
    return fitLengthStarts(lengths, fitSwimNotBefore(store.startTime, store.fileId.time_created,
                                                     fitFirstTimerStart(store), fitFirstRecordTime(store), lapStarts,
                                                     lengths));
}

uint32_t fitFirstToldLengthStart(VXRawFitData const& store)
{
    for (uint32_t const start : fitLengthStarts(store))
        if (start != kFitDateTimeInvalid)
            return start;
    return kFitDateTimeInvalid;
}

uint32_t fitSwimStart(VXRawFitData const& store)
{
    if (store.startTime != kFitDateTimeInvalid)
        return store.startTime;
    if (store.sessionMissing) {
        if (uint32_t const start = fitSessionlessSwimStart(fitFirstLengthStart(store), fitFirstTimerStart(store),
                                                           store.fileId.time_created, fitOtherStamps(store), fitNow());
            start != kFitDateTimeInvalid)
            return start;
    }
    // The records come last: some watches stamp none, others only from the end of the first lengths on.
    return fitFirstRecordTime(store);
}

bool loadDocumentFitSwim(VXWorkoutDocument& workout, VXRawFitData const& store, std::string& error)
{
    bool ok = true;
    if (store.recordsAndEvents.empty()) {
        error = translate("No records found in FIT file.");
        ok = false;
    }
    workout.setSportType(sportSWIM);
    if (!ok)
        return false;

    uint32_t const S = fitSwimStart(store);
    // A file cut before its session keeps the lengths up to the cut.
    double const E = store.sessionMissing ? NA : double(S) + store.totalElapsedTime;

    // An invalid pool length gives no distance rather than a made-up one.
    uint16_t const poolCode = store.sessions.empty() ? kFitUInt16Invalid : store.sessions.front().pool_length;
    double const pool = store.sessionMissing ? poolLengthOfLaps(store)
                                             : poolCode == kFitUInt16Invalid ? NA : poolCode / 100.0;

    SwimRows rows;
    size_t n = 0;
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        if (entry.mesgNum != FIT_MESG_NUM_LENGTH)
            continue;
        FIT_LENGTH_MESG const& l = entry.length;
        ++n;
        rows.speed |= l.avg_speed != kFitUInt16Invalid;
        rows.cadence |= l.avg_swimming_cadence != kFitUInt8Invalid;
        rows.strokes |= l.total_strokes != kFitUInt16Invalid;
        rows.strokeType |= l.swim_stroke != kFitEnumInvalid;
    }

    if (n == 0) {
        if (auto* frame = new VXDataFrame; !workout.addFrame(frame))
            delete frame;
        error = translate("No pool lengths found in FIT file.");
        return false;
    }

    std::vector<uint32_t> const starts = fitLengthStarts(store);
    double Q = 0, distanceSum = 0;
    long r = -1;
    uint32_t lastLengthTime = 0;
    unsigned k = 0;
    size_t lengthAt = 0;
    double A = S;
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        if (entry.mesgNum == FIT_MESG_NUM_LENGTH) {
            FIT_LENGTH_MESG const& l = entry.length;
            // A length without its start begins at its end less its elapsed time, within what the
            // file tells. Devices stamp that end as they write the length, often after the next has
            // begun: a start so found may lie after where the length began, and drops no later one.
            bool const told = fitLengthStartTold(l.start_time);
            uint32_t const start = starts[lengthAt++];
            uint32_t const ts = start != kFitDateTimeInvalid ? start : l.timestamp;
            if (ts == kFitDateTimeInvalid || ts < S || !(double(ts) < E) || ts < lastLengthTime)
                continue;
            double const duration = lengthDuration(l);
            if (duration == NA)
                continue;
            if (l.length_type == 1) {
                if (r == -1) {
                    r = 0;
                } else {
                    if (rows.time[r] == NA)
                        rows.time[r] = Q;
                    ++r;
                }
                rows.lengthen(r + 1);
                Q = roundToDouble(Q + duration, -3);
                rows.time[r] = Q;
                if (pool != NA) {
                    distanceSum += pool;
                    rows.distance[r] = distanceSum / 1000.0;
                }
                if (rows.speed && l.avg_speed != kFitUInt16Invalid)
                    rows.speeds[r] = l.avg_speed * 3600.0 / 1000000.0;
                if (rows.cadence && l.avg_swimming_cadence != kFitUInt8Invalid)
                    rows.cadences[r] = l.avg_swimming_cadence;
                if (rows.strokes && l.total_strokes != kFitUInt16Invalid)
                    rows.strokeCounts[r] = l.total_strokes;
                if (rows.strokeType && l.swim_stroke != kFitEnumInvalid)
                    rows.strokeTypes[r] = fitSwimStrokeToString(l.swim_stroke);
                if (told)
                    lastLengthTime = ts;
            } else if (l.length_type == 0) {
                Q = roundToDouble(Q + duration, -3);
                if (r != -1 && rows.time[r] == NA)
                    continue;
                r = r == -1 ? 0 : r + 1;
                rows.lengthen(r + 1);
            }
        } else if (entry.mesgNum == FIT_MESG_NUM_LAP) {
            FIT_LAP_MESG const& lap = entry.lap;
            double const u =
                lap.total_elapsed_time != kFitUInt32Invalid ? roundToDouble(lap.total_elapsed_time / 1000.0, -3) : 0;
            double const B = roundToDouble(A + u, -3);
            if (!(u > 0) || almostEqual(u, 0))
                continue;
            double const o = roundToDouble(B - S, -3);
            if (o > Q && o - Q >= 0.001) {
                Q = o;
                if (r != -1 && rows.time[r] != NA) {
                    ++r;
                    rows.lengthen(r + 1);
                }
            }
            std::string name;
            if (almostEqual(double(lap.total_distance), 0))
                name = "Rest";
            else
                name = stringFormat("Lap %u", ++k);
            auto* range = new VXWorkoutRangeItem(name, workout.uniqueRangeTag(), A - S, u, false);
            range->setSportType(workout.sportType());
            range->addTag(rDEVICE);
            if (!workout.addWorkoutRange(range))
                delete range;
            A = B;
        }
    }
    if (r != -1 && rows.time[r] == NA)
        rows.time[r] = Q;

    // The frame is filled before the workout gets it, so that no other thread sees it half-made.
    auto* frame = new VXDataFrame;
    auto const length = static_cast<unsigned int>(rows.size());
    auto const capacity = std::max(length, static_cast<unsigned int>(roundToInt(n * 1.1)));
    auto const put = [&](std::string const& name, std::vector<double> const& values) {
        if (VXVector* vector = frame->createVector(name, capacity, length); vector && length)
            vector->setValues(0, length, values.data());
    };
    put(kTIME, rows.time);
    put(kDISTANCE, rows.distance);
    if (rows.speed)
        put(kSPEED, rows.speeds);
    if (rows.cadence)
        put(kCADENCE, rows.cadences);
    if (rows.strokes)
        put(kSTROKECOUNT, rows.strokeCounts);
    if (rows.strokeType)
        if (VXVector* vector = frame->createStringVector(kSTROKETYPE, capacity, length); vector && length)
            vector->setStringValues(0, length, rows.strokeTypes.data());
    if (!workout.addFrame(frame))
        delete frame;
    return true;
}

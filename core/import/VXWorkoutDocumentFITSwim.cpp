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

// A length's end less its elapsed time, in the second it began in (its elapsed time in whole
// seconds, rounded up); none where either is absent or that is no time.
uint32_t startFromEnd(FIT_LENGTH_MESG const& length)
{
    if (length.timestamp == kFitDateTimeInvalid || length.total_elapsed_time == kFitUInt32Invalid)
        return kFitDateTimeInvalid;
    uint64_t const elapsed = (uint64_t(length.total_elapsed_time) + 999) / 1000;
    if (elapsed > length.timestamp)
        return kFitDateTimeInvalid;
    uint32_t const start = length.timestamp - uint32_t(elapsed);
    return fitLengthStartTold(start) ? start : kFitDateTimeInvalid;
}

// Of each length not timed (fitLengthPlaces), the time in seconds that its lap leaves it: the lap's
// elapsed time less that of its other lengths, where those are known, shared among the lap's lengths
// not timed by their distance (the pool's of an active length, none of an idle one; alike where
// they swam none), to the millisecond, so that they end where the lap does; NA elsewhere. A lap's
// lengths are those written since the lap before it.
std::vector<double> lapLeaves(VXRawFitData const& store, std::vector<VXFitLengthPlace> const& places)
{
    std::vector<double> leaves(places.size(), NA);
    std::vector<FIT_LENGTH_MESG const*> lengths;
    std::vector<size_t> untimed;
    size_t first = 0;
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        if (entry.mesgNum == FIT_MESG_NUM_LENGTH) {
            lengths.push_back(&entry.length);
            continue;
        }
        if (entry.mesgNum != FIT_MESG_NUM_LAP)
            continue;
        size_t const end = std::min(lengths.size(), places.size());
        bool known = entry.lap.total_elapsed_time != kFitUInt32Invalid;
        uint64_t others = 0, active = 0;
        untimed.clear();
        for (size_t i = first; i < end && known; ++i) {
            double const duration = lengthDuration(*lengths[i]);
            if (!places[i].timed) {
                untimed.push_back(i);
                active += lengths[i]->length_type == 1;
            } else if (duration == NA) {
                known = false;
            } else {
                others += lengths[i]->total_elapsed_time != kFitUInt32Invalid
                              ? lengths[i]->total_elapsed_time
                              : uint64_t(duration) * 1000;
            }
        }
        if (known && !untimed.empty() && others <= entry.lap.total_elapsed_time) {
            uint64_t const left = entry.lap.total_elapsed_time - others;
            uint64_t const parts = active > 0 ? active : untimed.size();
            uint64_t given = 0, counted = 0;
            for (size_t const i : untimed) {
                counted += active == 0 || lengths[i]->length_type == 1;
                uint64_t const upTo = left * counted / parts;
                leaves[i] = double(upTo - given) / 1000.0;
                given = upTo;
            }
        }
        first = lengths.size();
    }
    return leaves;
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
    std::vector<VXFitLengthPlace> const places = fitLengthPlaces(store);
    return places.empty() ? kFitDateTimeInvalid : places.front().start;
}

bool fitLengthStartTold(uint32_t start)
{
    return start != kFitDateTimeInvalid && start != 0;
}

uint32_t fitLengthStart(FIT_LENGTH_MESG const& length)
{
    return fitLengthStartTold(length.start_time) ? length.start_time : startFromEnd(length);
}

uint32_t fitSwimNotBefore(uint32_t sessionStart, uint32_t created, uint32_t timerStart, uint32_t firstRecord,
                          std::span<uint32_t const> lapStarts, std::span<FIT_LENGTH_MESG const> lengths)
{
    if (sessionStart != kFitDateTimeInvalid)
        return sessionStart;
    uint32_t first = std::min(timerStart, firstRecord);
    for (uint32_t const start : lapStarts)
        if (fitLengthStartTold(start))
            first = std::min(first, start);
    for (FIT_LENGTH_MESG const& length : lengths)
        if (fitLengthStartTold(length.start_time))
            first = std::min(first, length.start_time);
    // A creation is often made well before or after the swim: it dates only a swim that tells nothing.
    if (first == kFitDateTimeInvalid && !VXFitDeviceClock::isDeviceClock(created))
        first = created;
    return first;
}

std::vector<VXFitLengthPlace> fitLengthPlaces(std::span<FIT_LENGTH_MESG const> lengths, uint32_t notBefore,
                                              uint32_t longest, std::span<uint32_t const> lapTimes)
{
    constexpr uint32_t none = kFitDateTimeInvalid;
    constexpr int64_t unknown = -1;
    // A time plus or less some milliseconds, in the second it falls in; none where that tells no time.
    auto const moved = [](uint32_t at, int64_t ms) {
        int64_t const to = int64_t(at) * 1000 + ms;
        return to < 1000 || to >= int64_t(none) * 1000 ? none : uint32_t(to / 1000);
    };
    std::vector<VXFitLengthPlace> places(lengths.size());
    uint32_t low = notBefore;
    // Where the lengths so far ended at the earliest, in ms: a start and an elapsed time told are the
    // least they can be, and a device stamps an end as the length ends or later, never before.
    int64_t endedBy = unknown;
    for (size_t i = 0; i < lengths.size(); ++i) {
        FIT_LENGTH_MESG const& l = lengths[i];
        VXFitLengthPlace& place = places[i];
        bool const ended = l.timestamp != none, elapsed = l.total_elapsed_time != kFitUInt32Invalid;
        // A bound past the length's end stamp (a creation made after the swim) bounds nothing of it.
        uint32_t const bound = low != none && (!ended || low <= l.timestamp) ? low : none;
        bool const told = fitLengthStartTold(l.start_time);
        uint32_t const found = startFromEnd(l);
        FIT_LENGTH_MESG const* next = i + 1 < lengths.size() ? &lengths[i + 1] : nullptr;
        // The earliest it began, and the latest it ended, each within the second a stamp tells: by
        // its end stamp where it tells no start (some devices stamp a length at its start), and by
        // the next length's told start.
        int64_t earliest = told ? int64_t(l.start_time) * 1000 : endedBy;
        if (!told && notBefore != none && (!ended || notBefore <= l.timestamp))
            earliest = std::max(earliest, int64_t(notBefore) * 1000);
        uint32_t latest = !told && ended ? l.timestamp : none;
        if (next && fitLengthStartTold(next->start_time))
            latest = std::min(latest, next->start_time);
        uint32_t const lapTime = i < lapTimes.size() && lapTimes[i] != 0 ? lapTimes[i] : kFitUInt32Invalid;
        // An elapsed time is the length's but where it cannot be: longer than the session or its lap,
        // or held by no place between where the length before it ended and where it must have ended.
        place.timed =
            !elapsed || ((longest == kFitUInt32Invalid || l.total_elapsed_time <= longest) &&
                         (lapTime == kFitUInt32Invalid || l.total_elapsed_time <= lapTime) &&
                         (told || !ended || found != none) &&
                         (earliest == unknown || latest == none ||
                          earliest + int64_t(l.total_elapsed_time) <= (int64_t(latest) + 1) * 1000));
        if (earliest != unknown)
            endedBy = earliest + (place.timed && elapsed ? int64_t(l.total_elapsed_time) : 0);
        uint32_t start = none;
        if (told) {
            start = l.start_time;
        } else if (place.timed && found != none) {
            // A start found before the bounds tells an end stamped late, or with the lengths after
            // it, not a wrong elapsed time: the length's row runs on from the row before it all the
            // same.
            start = bound != none ? std::max(found, bound) : found;
        } else if (!place.timed || !ended) {
            // From where the length before it ended, else from the next one's told start less its
            // own elapsed time, else from the bounds.
            FIT_LENGTH_MESG const* before = i > 0 ? &lengths[i - 1] : nullptr;
            if (before && places[i - 1].timed && places[i - 1].start != none &&
                before->total_elapsed_time != kFitUInt32Invalid)
                start = moved(places[i - 1].start, before->total_elapsed_time);
            else if (before && !places[i - 1].timed && before->timestamp != none)
                start = before->timestamp;
            else if (place.timed && next && fitLengthStartTold(next->start_time) && elapsed)
                start = moved(next->start_time, -int64_t(l.total_elapsed_time));
            else
                start = bound;
            if (start != none && bound != none && start < bound)
                start = bound;
            if (start != none && ended && start > l.timestamp)
                start = l.timestamp;
        }
        place.start = start;
        if (start != none && (low == none || start > low))
            low = start;
    }
    return places;
}

std::vector<VXFitLengthPlace> fitLengthPlaces(VXRawFitData const& store)
{
    std::vector<FIT_LENGTH_MESG> lengths;
    std::vector<uint32_t> lapStarts, lapTimes;
    for (VXLengthsAndLaps const& entry : store.lengthsAndLaps) {
        if (entry.mesgNum == FIT_MESG_NUM_LENGTH) {
            lengths.push_back(entry.length);
        } else if (entry.mesgNum == FIT_MESG_NUM_LAP) {
            lapStarts.push_back(entry.lap.start_time);
            // The lengths written since the lap before are this lap's.
            lapTimes.resize(lengths.size(), entry.lap.total_elapsed_time);
        }
    }
    lapTimes.resize(lengths.size(), kFitUInt32Invalid);
    // The start a session tells bounds the lengths; one taken from the first length bounds nothing.
    bool const sessionTells =
        !store.sessionMissing && std::any_of(store.sessions.begin(), store.sessions.end(), [](auto const& session) {
            return fitSessionStart(session) != kFitDateTimeInvalid;
        });
    uint32_t const notBefore =
        fitSwimNotBefore(sessionTells ? store.startTime : kFitDateTimeInvalid, store.fileId.time_created,
                         fitFirstTimerStart(store), fitFirstRecordTime(store), lapStarts, lengths);
    return fitLengthPlaces(lengths, notBefore,
                           store.sessions.empty() ? kFitUInt32Invalid : store.sessions.front().total_elapsed_time,
                           lapTimes);
}

uint32_t fitFirstToldLengthStart(VXRawFitData const& store)
{
    for (VXFitLengthPlace const& place : fitLengthPlaces(store))
        if (place.start != kFitDateTimeInvalid)
            return place.start;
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

    std::vector<VXFitLengthPlace> const places = fitLengthPlaces(store);
    std::vector<double> const leaves = lapLeaves(store, places);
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
            size_t const at = lengthAt++;
            uint32_t const start = places[at].start;
            uint32_t const ts = start != kFitDateTimeInvalid ? start : l.timestamp;
            if (ts == kFitDateTimeInvalid || ts < S || !(double(ts) < E) || ts < lastLengthTime)
                continue;
            double duration = lengthDuration(l);
            if (!places[at].timed) {
                // Its elapsed time is none of its: it runs from where the length before it ended, for
                // its share of the time its lap leaves (lapLeaves) where that ends by its end stamp
                // (within the stamp's second), else to that stamp; without one, to where the next
                // length starts.
                double const from = double(S) + Q;
                if (l.timestamp != kFitDateTimeInvalid) {
                    double const span = std::max(0.0, double(l.timestamp) - from);
                    duration = leaves[at] != NA && leaves[at] < span + 1 ? leaves[at] : span;
                } else if (leaves[at] != NA) {
                    duration = leaves[at];
                } else if (at + 1 < places.size() && places[at + 1].start != kFitDateTimeInvalid) {
                    duration = std::max(0.0, double(places[at + 1].start) - from);
                }
            }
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

#include "import/VXFitRideStamps.h"

#include "import/VXFitImport.h"
#include "import/VXOutOfLineRuns.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How far a sound file's records and its end differ on the distance ridden by the end, in cm.
constexpr int64_t kDistanceMargin = 1000;

} // namespace

void VXFitRideStamps::takeStart(uint32_t stamp)
{
    // A stamp of 0 is a field the device left at its start, no time of the ride.
    if (stamp != kFitDateTimeInvalid && stamp != 0 && (_start == kFitDateTimeInvalid || stamp < _start))
        _start = stamp;
}

void VXFitRideStamps::takeEnd(uint64_t stamp)
{
    if (stamp >= kFitDateTimeInvalid || stamp == 0)
        return;
    if (_end == kFitDateTimeInvalid || stamp > _end)
        _end = uint32_t(stamp);
    _ends.push_back(uint32_t(stamp));
}

void VXFitRideStamps::takeTold(Told& told, uint32_t start, uint64_t end, uint32_t distance)
{
    if (end >= kFitDateTimeInvalid || end == 0)
        return;
    if (told.end == kFitDateTimeInvalid || end >= told.end)
        told = {start, uint32_t(end), distance};
}

void VXFitRideStamps::session(FIT_SESSION_MESG const& session)
{
    uint32_t const start = fitSessionStart(session);
    takeStart(start);
    takeEnd(session.timestamp);
    uint64_t ends = session.timestamp == kFitDateTimeInvalid || session.timestamp == 0 ? 0 : session.timestamp;
    if (start != kFitDateTimeInvalid && session.total_elapsed_time != kFitUInt32Invalid) {
        uint64_t const elapsed = uint64_t(start) + (uint64_t(session.total_elapsed_time) + 999u) / 1000u;
        takeEnd(elapsed);
        ends = std::max(ends, elapsed);
    }
    takeTold(_session, start, ends, session.total_distance);
}

void VXFitRideStamps::lap(FIT_LAP_MESG const& lap)
{
    takeStart(lap.start_time);
    takeEnd(lap.timestamp);
    takeTold(_lap, lap.start_time == 0 ? kFitDateTimeInvalid : lap.start_time, lap.timestamp, lap.total_distance);
}

void VXFitRideStamps::activity(uint32_t stamp)
{
    takeEnd(stamp);
}

void VXFitRideStamps::distances(std::vector<uint32_t> distances)
{
    _distances = std::move(distances);
}

uint32_t VXFitRideStamps::recordDistance(FIT_RECORD_MESG const& record)
{
    bool const compressed = record.compressed_speed_distance[0] != 0xFF || record.compressed_speed_distance[1] != 0xFF ||
                            record.compressed_speed_distance[2] != 0xFF;
    return compressed ? kFitUInt32Invalid : record.distance;
}

int64_t VXFitRideStamps::distanceAtTheEnd(std::vector<uint32_t> const& stamps) const
{
    Told const& told = _session.end != kFitDateTimeInvalid ? _session : _lap;
    // A total within the margin (a trainer ride's 0) tells nothing.
    if (told.end == kFitDateTimeInvalid || told.start == kFitDateTimeInvalid || told.distance == kFitUInt32Invalid ||
        told.distance <= kDistanceMargin || _distances.size() != stamps.size())
        return -1;
    // The records' distance where it starts: the lowest of those it spans, which counts from its
    // start whether the distance runs on from the session before or starts again, and, of a
    // session, which holds the ride from its start, of those thrown past its end from before its
    // last (the ride's first records among them). A lap may start mid-ride: the records before
    // it are other laps'.
    // An end that records within the file's end go past (a lap before the activity's end, a
    // multisport file's distance starting again after it) tells nothing of the file's end.
    size_t spanned = 0; // one past the last record within the span
    for (size_t i = 0; i < stamps.size(); ++i) {
        if (stamps[i] > told.end && stamps[i] <= _end)
            return -1;
        if (stamps[i] >= told.start && stamps[i] <= told.end)
            spanned = i + 1;
    }
    int64_t lowest = -1;
    bool const session = &told == &_session;
    for (size_t i = 0; i < spanned; ++i)
        if (stamps[i] >= told.start && (session ? stamps[i] != kFitDateTimeInvalid : stamps[i] <= told.end) &&
            _distances[i] != kFitUInt32Invalid && (lowest < 0 || _distances[i] < lowest))
            lowest = _distances[i];
    if (lowest < 0)
        return -1;
    // Sound files' records reach the distance their end tells, those thrown past it too; one that
    // none from its start on reaches (a lap across a restart of a multisport file's distance)
    // tells nothing. Nor does one the ride went further than before its first record past the
    // file's end: a total short of what the records rode.
    int64_t const distance = lowest + int64_t(told.distance);
    bool reached = false, past = false;
    for (size_t i = 0; i < stamps.size(); ++i) {
        past = past || (stamps[i] != kFitDateTimeInvalid && stamps[i] > _end);
        if (stamps[i] < told.start || stamps[i] == kFitDateTimeInvalid || _distances[i] == kFitUInt32Invalid)
            continue;
        if (!past && int64_t(_distances[i]) > distance + kDistanceMargin)
            return -1;
        reached = reached || std::abs(int64_t(_distances[i]) - distance) <= kDistanceMargin;
    }
    return reached ? distance : -1;
}

namespace {

constexpr int64_t kFurthestSetBack = VXOutOfLineRuns::Stamps::kLongestSetBack;
// A file's end, a lap's or its session's, closes on the ride's last records within a minute in
// sound files, or a told end does (a session's start and elapsed time where its stamp comes later).
constexpr int64_t kCloses = 60;
constexpr int64_t kDay = VXFitRideStamps::kDay;

// Of the records after a run past the end that stay: the highest stamp, the lowest, the first,
// how many.
struct After {
    int64_t reached = -1, lowest = INT64_MAX, first = -1;
    size_t count = 0;

    void take(int64_t lowestStamp, int64_t highestStamp, int64_t firstStamp, size_t records)
    {
        reached = std::max(reached, highestStamp);
        lowest = std::min(lowest, lowestStamp);
        first = firstStamp;
        count += records;
    }
};

enum class Side { Before, After, Untold };

// One run past the file's end, judged by itself, what lies after it and how far the ride went by
// the end. Indices count the stamped records.
class PastTheEnd {
public:
    PastTheEnd(std::vector<uint32_t> const& stamps, std::vector<size_t> const& at, std::vector<uint32_t> const& distances,
               int64_t toTheEnd, uint32_t fileEnd, int64_t end, std::vector<uint32_t> ends)
        : _stamps(stamps), _at(at), _n(at.size()), _fileEnd(fileEnd), _end(end), _toTheEnd(toTheEnd), _ends(std::move(ends))
    {
        std::sort(_ends.begin(), _ends.end());
        _within.resize(_n);
        for (size_t k = 0; k < _n; ++k)
            _within[k] = stamp(k) <= int64_t(_fileEnd) ? stamp(k) : k > 0 ? _within[k - 1] : -1;
        if (_toTheEnd < 0)
            return;
        // The nearest distance told at or before each record, and at or after it.
        _distance.resize(_n);
        _before.assign(_n, -1);
        _after.assign(_n, -1);
        for (size_t k = 0; k < _n; ++k) {
            uint32_t const d = distances[_at[k]];
            _distance[k] = d == kFitUInt32Invalid ? -1 : int64_t(d);
            _before[k] = _distance[k] >= 0 ? _distance[k] : k > 0 ? _before[k - 1] : -1;
        }
        for (size_t k = _n; k-- > 0;)
            _after[k] = _distance[k] >= 0 ? _distance[k] : k + 1 < _n ? _after[k + 1] : -1;
    }

    enum class Verdict { Stays, Thrown, RiddenBeforeTheEnd };
    static constexpr size_t kNone = SIZE_MAX;

    // What tells of the run from `first` to `last`, the ride's place before it at `before` (kNone:
    // none), before its own stamps do: within a clock set back of the end, it goes on from the
    // ride's own last records; else its distance, where it tells. Ridden after the end, it stays
    // whatever damage its stamps show, but where the ride after it goes on above the record before
    // it (but for a few records stamped to an end the file tells as it closed): wherever it was
    // ridden, it lies out of the ride's way. False where neither tells.
    bool toldApartFromItsStamps(size_t first, size_t last, size_t before, After const& after, Verdict& verdict) const
    {
        int64_t lowest = stamp(first);
        for (size_t j = first + 1; j <= last; ++j)
            lowest = std::min(lowest, stamp(j));
        if (lowest - _end <= kFurthestSetBack) {
            verdict = Verdict::Stays;
            return true;
        }
        Side const side = sideByDistance(first, last, before);
        if (side == Side::Untold)
            return false;
        bool const outOfTheWay = after.reached < lowest && (before == kNone || (goesOnAbove(stamp(before), after) &&
                                                                                !stampedToTheEnd(after)));
        verdict = side == Side::Before ? Verdict::RiddenBeforeTheEnd : outOfTheWay ? Verdict::Thrown : Verdict::Stays;
        return true;
    }

    Verdict judge(size_t first, size_t last, size_t before, After const& after) const
    {
        if (Verdict verdict; toldApartFromItsStamps(first, last, before, after, verdict))
            return verdict;
        int64_t lowest = stamp(first);
        bool stepsBack = false;
        for (size_t j = first + 1; j <= last; ++j) {
            lowest = std::min(lowest, stamp(j));
            stepsBack = stepsBack || stamp(j - 1) - stamp(j) > kFurthestSetBack;
        }
        // Else its stamps. Climbed back to, a run is the ride's.
        if (after.reached >= lowest)
            return Verdict::Stays;
        if (before == kNone)
            return Verdict::Thrown;
        bool const setBackAfter =
            after.count > 0 && after.first + int64_t(VXFitRideStamps::kClockStep) < stamp(before);
        if (stepsBack && (setBackAfter || lowest - int64_t(_fileEnd) >= kDay))
            return Verdict::Thrown;
        return thrownByStamps(first, last, before, lowest, stepsBack, after) ? Verdict::Thrown : Verdict::Stays;
    }

private:
    int64_t stamp(size_t k) const { return int64_t(_stamps[_at[k]]); }

    // Where the run's records carry their distance, in line with the ride beside them: taking the
    // ride no further than the end's distance (ridden before the end, or adding nothing after it),
    // all of it beyond it (ridden after the end), or across it, which tells nothing.
    Side sideByDistance(size_t first, size_t last, size_t before) const
    {
        if (_toTheEnd < 0)
            return Side::Untold;
        int64_t lowest = INT64_MAX, highest = -1;
        for (size_t j = first; j <= last; ++j) {
            int64_t const d = _distance[j];
            if (d < 0 || (j > first && _distance[j - 1] - d > kDistanceMargin))
                return Side::Untold;
            lowest = std::min(lowest, d);
            highest = std::max(highest, d);
        }
        if ((before != kNone && _before[before] >= 0 && _distance[first] < _before[before] - kDistanceMargin) ||
            (last + 1 < _n && _after[last + 1] >= 0 && _distance[last] > _after[last + 1] + kDistanceMargin))
            return Side::Untold;
        if (highest <= _toTheEnd + kDistanceMargin)
            return Side::Before;
        return lowest >= _toTheEnd - kDistanceMargin ? Side::After : Side::Untold;
    }

    // The ride after the run goes on above the record before it: the run, wherever it was ridden,
    // lies out of the ride's way.
    static bool goesOnAbove(int64_t before, After const& after) { return after.reached > before; }

    // Records after the run stamped to the file's end itself as it closed: no more than the
    // judging's longest run, the last at an end the file tells, a second apart.
    bool stampedToTheEnd(After const& after) const
    {
        return after.count <= VXOutOfLineRuns::kLongestRun &&
               std::binary_search(_ends.begin(), _ends.end(), uint64_t(after.reached)) &&
               after.lowest + int64_t(after.count) > after.reached;
    }

    // Where the ride, ridden right after its place before the run, goes after it; else where the
    // file's ends close on the run.
    bool thrownByStamps(size_t first, size_t last, size_t at, int64_t lowest, bool stepsBack, After const& after) const
    {
        size_t const k = first;
        int64_t const before = stamp(at), place = _within[at > 0 ? at - 1 : 0];
        int64_t const span = stamp(last) - lowest;
        if (place < 0)
            return false;
        if (!goesOnAbove(before, after)) {
            int64_t const taken = after.count > 0 ? after.reached - after.lowest : 0;
            auto const closing = std::upper_bound(_ends.begin(), _ends.end(), uint64_t(place + span + taken));
            return span < int64_t(_fileEnd) - place && closing != _ends.end() &&
                   int64_t(*closing) - place - span - taken <= kCloses;
        }
        // The seconds the run takes: its span; where it leaps within further than the gap (runs
        // side by side, each thrown by its own amount), its steps, one that goes back or is
        // longer than the longest of the ride's just before it taken as that, which then lead to
        // the ride after it by the ride's own steps.
        int64_t pace = 0, paced = 0;
        for (size_t j = k > VXOutOfLineRuns::kLongestRun ? k - VXOutOfLineRuns::kLongestRun : 1; j < k; ++j)
            if (stamp(j) > stamp(j - 1) && stamp(j) <= _end)
                pace = std::max(pace, stamp(j) - stamp(j - 1));
        int64_t const gap = after.first - place;
        bool leaps = false;
        for (size_t j = k + 1; j <= last; ++j) {
            leaps = leaps || stamp(j) - stamp(j - 1) > gap;
            int64_t const step = stamp(j) - stamp(j - 1);
            paced += step >= 0 && step <= pace ? step : pace;
        }
        int64_t const length = leaps ? paced : span, closes = leaps ? 3 * pace : kCloses;
        return !stampedToTheEnd(after) || after.first + int64_t(VXFitRideStamps::kClockStep) < before || stepsBack ||
               (length < gap && gap - length <= closes);
    }

    std::vector<uint32_t> const& _stamps;
    std::vector<size_t> const& _at;
    size_t const _n;
    uint32_t const _fileEnd;
    int64_t const _end, _toTheEnd;
    std::vector<uint32_t> _ends;
    std::vector<int64_t> _within; // the last stamp at or before k within the file's own end
    std::vector<int64_t> _distance, _before, _after;
};

} // namespace

size_t VXFitRideStamps::leaveOutBeyondSpan(std::vector<uint32_t>& stamps, uint32_t margin, Runs runs) const
{
    int64_t const low = _start != kFitDateTimeInvalid ? int64_t(_start) - int64_t(margin) : -1;
    int64_t const high = _end != kFitDateTimeInvalid ? int64_t(_end) + int64_t(margin) : INT64_MAX;
    size_t stamped = 0, before = 0, beyond = 0;
    for (uint32_t s : stamps)
        if (s != kFitDateTimeInvalid) {
            ++stamped;
            before += int64_t(s) < low;
            beyond += int64_t(s) > high;
        }
    // An end that most records lie beyond, or a start that most lie before, is of another clock or
    // damaged itself: it tells nothing.
    int64_t const start = low >= 0 && 2 * before < stamped ? low : -1;
    int64_t const end = high != INT64_MAX && 2 * beyond < stamped ? high : INT64_MAX;
    if ((start < 0 || before == 0) && (end == INT64_MAX || beyond == 0))
        return 0;

    std::vector<size_t> at;
    at.reserve(stamped);
    for (size_t i = 0; i < stamps.size(); ++i)
        if (stamps[i] != kFitDateTimeInvalid)
            at.push_back(i);
    size_t const n = at.size();
    auto const stamp = [&](size_t k) { return int64_t(stamps[at[k]]); };
    std::vector<size_t> out;
    // The judging takes the short runs with the ride on both sides: here only the others. Of a run
    // stepping back within further than a clock is set back, which no stretch of the ride's does,
    // it can tell nothing where no more records follow than the run's own: the steps it judges by
    // are the run's.
    auto const take = [&](size_t first, size_t last, bool riddenBefore) {
        size_t const count = last - first + 1;
        bool steps = false;
        for (size_t k = first; k < last && !steps && n - last - 1 <= count; ++k)
            steps = stamp(k) - stamp(k + 1) > kFurthestSetBack;
        bool const judged = count <= VXOutOfLineRuns::kLongestRun && !steps;
        if (runs == Runs::Every || (runs == Runs::RiddenBeforeTheEnd && riddenBefore) ||
            (runs == Runs::BeyondJudging && !judged && first > 0 && last + 1 < n))
            for (size_t k = first; k <= last; ++k)
                out.push_back(at[k]);
    };

    // Each run past the end on its own, from the last back, so that runs thrown likewise are known
    // when the ones before them are judged. The records after a stretch that fall to or below the
    // one before it are then the ones off the ride, for the chain to leave.
    std::vector<bool> thrown; // judged thrown past the end, taken in this pass or not
    if (end != INT64_MAX) {
        constexpr size_t kNone = PastTheEnd::kNone;
        // A run thrown ahead inside a stretch past the end, the stretch going on after it from where
        // it was before the leap, at its own pace within a clock set back: the run and the records
        // after it are each judged on their own, those after it from the record before the leap.
        std::vector<size_t> resumes(n, kNone); // the record before the leap, of a stretch's first after a run
        std::vector<bool> opens(n, false);     // a run thrown inside a stretch starts here
        // The step from a record past the end to the next one, at the pace given.
        auto const inLine = [&](size_t k, int64_t pace) {
            return k + 1 < n && stamp(k) > end && stamp(k + 1) >= stamp(k) && stamp(k + 1) - stamp(k) <= pace;
        };
        for (size_t i = 2; i < n;) {
            size_t const j = i - 1;
            if (stamp(i) - stamp(j) <= kFurthestSetBack) {
                ++i;
                continue;
            }
            int64_t pace = 0; // the longest of the stretch's steps just before the leap, a stop none
            for (size_t m = j > VXOutOfLineRuns::kLongestRun ? j - VXOutOfLineRuns::kLongestRun : 0; m < j; ++m)
                if (int64_t const step = stamp(m + 1) - stamp(m); step > 0 && step <= kFurthestSetBack)
                    pace = std::max(pace, step);
            if (pace == 0 || !inLine(j - 1, pace)) {
                ++i;
                continue;
            }
            // The run lies ahead of that pace, and the stretch after it below all of it: thrown, no
            // pause of the stretch's.
            size_t k = i;
            int64_t lowest = INT64_MAX;
            for (; k < n && stamp(k) - stamp(j) > int64_t(k - j) * pace + kFurthestSetBack; ++k)
                lowest = std::min(lowest, stamp(k));
            if (k > i && k < n && stamp(k) + int64_t(kClockStep) >= stamp(j) && lowest - stamp(k) > kFurthestSetBack &&
                inLine(k, pace)) {
                resumes[k] = j;
                opens[i] = true;
            }
            i = std::max(i + 1, k);
        }
        PastTheEnd const pastTheEnd(stamps, at, _distances, distanceAtTheEnd(stamps), _end, end, _ends);
        After after;
        auto const apply = [&](size_t first, size_t last, PastTheEnd::Verdict verdict) {
            if (verdict != PastTheEnd::Verdict::Stays) {
                take(first, last, verdict == PastTheEnd::Verdict::RiddenBeforeTheEnd);
                thrown.resize(n, false);
                std::fill(thrown.begin() + long(first), thrown.begin() + long(last) + 1, true);
                return;
            }
            int64_t lowest = stamp(first), highest = lowest;
            for (size_t k = first + 1; k <= last; ++k) {
                lowest = std::min(lowest, stamp(k));
                highest = std::max(highest, stamp(k));
            }
            after.take(lowest, highest, stamp(first), last - first + 1);
        };
        for (size_t k = n; k > 0;) {
            size_t const last = --k;
            if (stamp(last) <= end) {
                after.take(stamp(last), stamp(last), stamp(last), 1);
                continue;
            }
            while (k > 0 && stamp(k - 1) > end)
                --k;
            // The records past the end in a row are one run where what tells apart from the stamps
            // tells of them all (records standing after the end and a stretch ridden on from them);
            // else each part apart.
            if (PastTheEnd::Verdict verdict; pastTheEnd.toldApartFromItsStamps(k, last, k > 0 ? k - 1 : kNone, after, verdict)) {
                apply(k, last, verdict);
                continue;
            }
            for (size_t partEnd = last + 1; partEnd > k;) {
                size_t const partLast = partEnd - 1;
                size_t first = partLast;
                while (first > k && resumes[first] == kNone && !opens[first])
                    --first;
                size_t const before = resumes[first] != kNone ? resumes[first] : first > 0 ? first - 1 : kNone;
                apply(first, partLast, pastTheEnd.judge(first, partLast, before, after));
                partEnd = first;
            }
        }
    }
    // Likewise a run before the start lying further behind it than a clock is set back (a device
    // may start on a clock a minute behind), where the ride leaps up from it and lay above it
    // from the file's start: from the first run on. A run thrown past the end is none of the
    // ride's here either, whether this pass takes it or leaves it to the judging: it cuts no run
    // of the ride's own records before the start into two.
    if (start >= 0) {
        auto const off = [&](size_t k) { return !thrown.empty() && thrown[k]; };
        int64_t reached = INT64_MAX; // the lowest stamp before the run, of the records that stay
        for (size_t k = 0; k < n;) {
            size_t const first = k++;
            if (off(first))
                continue;
            if (stamp(first) >= start) {
                reached = std::min(reached, stamp(first));
                continue;
            }
            int64_t lowest = stamp(first), highest = lowest;
            size_t last = first, count = 1;
            for (; k < n && (off(k) || stamp(k) < start); ++k)
                if (!off(k)) {
                    lowest = std::min(lowest, stamp(k));
                    highest = std::max(highest, stamp(k));
                    last = k;
                    ++count;
                }
            bool const thrownBack = start - highest > kFurthestSetBack && k < n && reached > highest;
            // As past the end, with the records before the run in place of those after it.
            bool steps = false;
            for (size_t j = first, before = first; j <= last && !steps && first <= count; ++j)
                if (!off(j)) {
                    steps = stamp(before) - stamp(j) > kFurthestSetBack;
                    before = j;
                }
            bool const judged = count <= VXOutOfLineRuns::kLongestRun && !steps;
            if (!thrownBack)
                reached = std::min(reached, lowest);
            else if (runs == Runs::Every || (runs == Runs::BeyondJudging && !judged && first > 0 && last + 1 < n))
                for (size_t j = first; j <= last; ++j)
                    if (!off(j))
                        out.push_back(at[j]);
        }
    }
    for (size_t i : out)
        stamps[i] = kFitDateTimeInvalid;
    return out.size();
}

size_t VXFitRideStamps::leaveOutBeyondSpanAll(std::vector<uint32_t>& stamps) const
{
    size_t const far = leaveOutBeyondSpan(stamps, kDay);
    return far + leaveOutBeyondSpan(stamps);
}

size_t VXFitRideStamps::keepLongestChain(std::vector<uint32_t>& stamps)
{
    // Most rides: where no stamp lies more than a clock step behind every one before it, none lies
    // that far off the chain's stamps beside it, and none goes.
    bool goesBack = false;
    uint32_t top = 0;
    for (uint32_t s : stamps)
        if (s != kFitDateTimeInvalid) {
            goesBack = goesBack || uint64_t(s) + kClockStep < top;
            top = std::max(top, s);
        }
    if (!goesBack)
        return 0;
    std::vector<size_t> at;
    at.reserve(stamps.size());
    for (size_t i = 0; i < stamps.size(); ++i)
        if (stamps[i] != kFitDateTimeInvalid)
            at.push_back(i);
    size_t const n = at.size();
    // longest[k]: the length of the longest chain that starts at the k-th stamp. Built from the
    // end: lowest[j] is the highest first stamp of a chain of j + 1 stamps so far, kept ascending
    // as its negative.
    std::vector<uint32_t> longest(n);
    std::vector<int64_t> lowest;
    for (size_t k = n; k-- > 0;) {
        int64_t const key = -int64_t(stamps[at[k]]);
        auto const spot = std::upper_bound(lowest.begin(), lowest.end(), key);
        longest[k] = uint32_t(spot - lowest.begin()) + 1;
        if (spot == lowest.end())
            lowest.push_back(key);
        else
            *spot = key;
    }
    // The chain of the earliest records: at each step the first stamp that still makes the
    // longest chain.
    std::vector<bool> onChain(n, false);
    uint32_t need = uint32_t(lowest.size());
    uint32_t last = 0;
    for (size_t k = 0; k < n && need > 0; ++k)
        if (longest[k] == need && stamps[at[k]] >= last) {
            onChain[k] = true;
            last = stamps[at[k]];
            --need;
        }
    // A stamp off the chain is left out where it lies off the chain's stamps on either side of it
    // by more than a clock step.
    std::vector<size_t> out;
    uint32_t before = kFitDateTimeInvalid;
    size_t next = 0; // the first stamp on the chain at or after k
    for (size_t k = 0; k < n; ++k) {
        if (onChain[k]) {
            before = stamps[at[k]];
            continue;
        }
        if (next <= k)
            for (next = k + 1; next < n && !onChain[next];)
                ++next;
        uint32_t const s = stamps[at[k]];
        bool const behind = before != kFitDateTimeInvalid && int64_t(s) + kClockStep < int64_t(before);
        bool const ahead = next < n && int64_t(s) > int64_t(stamps[at[next]]) + kClockStep;
        if (behind || ahead)
            out.push_back(at[k]);
    }
    for (size_t i : out)
        stamps[i] = kFitDateTimeInvalid;
    return out.size();
}

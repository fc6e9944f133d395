#include "import/VXFitRideStamps.h"

#include "import/VXFitImport.h"
#include "import/VXOutOfLineRuns.h"

#include <algorithm>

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

void VXFitRideStamps::session(FIT_SESSION_MESG const& session)
{
    uint32_t const start = fitSessionStart(session);
    takeStart(start);
    takeEnd(session.timestamp);
    if (start != kFitDateTimeInvalid && session.total_elapsed_time != kFitUInt32Invalid)
        takeEnd(uint64_t(start) + (uint64_t(session.total_elapsed_time) + 999u) / 1000u);
}

void VXFitRideStamps::lap(FIT_LAP_MESG const& lap)
{
    takeStart(lap.start_time);
    takeEnd(lap.timestamp);
}

void VXFitRideStamps::activity(uint32_t stamp)
{
    takeEnd(stamp);
}

namespace {

constexpr int64_t kFurthestSetBack = VXOutOfLineRuns::Stamps::kLongestSetBack;
// A file's end, a lap's or its session's, closes on the ride's last records within a minute in
// sound files, or a told end does (a session's start and elapsed time where its stamp comes later).
constexpr int64_t kCloses = 60;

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
    auto const take = [&](size_t first, size_t last) {
        size_t const count = last - first + 1;
        bool steps = false;
        for (size_t k = first; k < last && !steps && n - last - 1 <= count; ++k)
            steps = stamp(k) - stamp(k + 1) > kFurthestSetBack;
        bool const judged = count <= VXOutOfLineRuns::kLongestRun && !steps;
        if (runs == Runs::Every || (!judged && first > 0 && last + 1 < n))
            for (size_t k = first; k <= last; ++k)
                out.push_back(at[k]);
    };

    // What a run's stamps say of themselves cannot tell a thrown run from the ride's own records
    // after a stop; where the ride goes after it, and where the file's ends close, can. A run beyond
    // the end lying further past it than a clock is set back, which the ride never climbs back to,
    // was ridden right after the ride's place before it (the last record within the end before the
    // one just before the run, which may be thrown with it) where:
    // - the ride after it goes on above the record before it. Only a few records after it stamped
    //   to an end the file tells, as it closed, may follow a stretch ridden after a stop: unless
    //   they start below the record before the run (the clock set back after it), the run steps
    //   back within, which no stretch of a ride does, or, so ridden, it fills the gap to them
    //   within kCloses (by the ride's steps, where it leaps within further than that);
    // - else its span, with that of the records after it, fits between the place and the file's
    //   own end and fills the room to the first end the file tells past it within kCloses: the end
    //   closes on the records thrown. A stretch ridden after a stop inside which the end lies leaves
    //   that room unfilled, or outlasts it, and nothing bounds its length.
    // The records after a stretch that fall to or below the one before it are then the ones off the
    // ride, for the chain to leave. From the last run back, so that runs thrown likewise are known;
    // a run that opens the file has nothing before it.
    std::vector<bool> thrown; // judged thrown past the end, taken in this pass or not
    if (end != INT64_MAX) {
        std::vector<int64_t> within(n); // the last stamp at or before k within the file's own end
        for (size_t k = 0; k < n; ++k)
            within[k] = stamp(k) <= int64_t(_end) ? stamp(k) : k > 0 ? within[k - 1] : -1;
        std::vector<uint32_t> ends = _ends;
        std::sort(ends.begin(), ends.end());
        // Of the records after the run that stay: the highest, the lowest, the first, how many.
        int64_t reached = -1, afterLowest = INT64_MAX, firstAfter = -1;
        size_t after = 0;
        for (size_t k = n; k > 0;) {
            size_t const last = --k;
            if (stamp(last) <= end) {
                reached = std::max(reached, stamp(last));
                afterLowest = std::min(afterLowest, stamp(last));
                firstAfter = stamp(last);
                ++after;
                continue;
            }
            int64_t lowest = stamp(last), highest = lowest;
            while (k > 0 && stamp(k - 1) > end) {
                --k;
                lowest = std::min(lowest, stamp(k));
                highest = std::max(highest, stamp(k));
            }
            bool thrownHere = false;
            if (lowest - end > kFurthestSetBack && reached < lowest) {
                int64_t const before = k > 0 ? stamp(k - 1) : -1, place = k > 0 ? within[k > 1 ? k - 2 : 0] : -1;
                int64_t const span = stamp(last) - lowest;
                if (k == 0) {
                    thrownHere = true;
                } else if (place < 0) {
                } else if (reached > before) {
                    // The seconds the run takes: its span; where it leaps within further than the
                    // gap (runs side by side, each thrown by its own amount), its steps, one that
                    // goes back or is longer than the longest of the ride's just before it taken as
                    // that, which then lead to the ride after it by the ride's own steps.
                    int64_t pace = 0, paced = 0;
                    for (size_t j = k > VXOutOfLineRuns::kLongestRun ? k - VXOutOfLineRuns::kLongestRun : 1; j < k; ++j)
                        if (stamp(j) > stamp(j - 1) && stamp(j) <= end)
                            pace = std::max(pace, stamp(j) - stamp(j - 1));
                    int64_t const gap = firstAfter - place;
                    bool stepsBack = false, leaps = false;
                    for (size_t j = k + 1; j <= last; ++j) {
                        stepsBack = stepsBack || stamp(j - 1) - stamp(j) > kFurthestSetBack;
                        leaps = leaps || stamp(j) - stamp(j - 1) > gap;
                        int64_t const step = stamp(j) - stamp(j - 1);
                        paced += step >= 0 && step <= pace ? step : pace;
                    }
                    int64_t const length = leaps ? paced : span, closes = leaps ? 3 * pace : kCloses;
                    // Records stamped to the file's end itself as it closed: no more than the
                    // judging's longest run, the last at an end the file tells, a second apart.
                    bool const stampedToTheEnd = after <= VXOutOfLineRuns::kLongestRun &&
                                                 std::binary_search(ends.begin(), ends.end(), uint64_t(reached)) &&
                                                 afterLowest + int64_t(after) > reached;
                    thrownHere = !stampedToTheEnd || firstAfter + int64_t(kClockStep) < before || stepsBack ||
                                 (length < gap && gap - length <= closes);
                } else {
                    int64_t const taken = after > 0 ? reached - afterLowest : 0;
                    auto const closing = std::upper_bound(ends.begin(), ends.end(), uint64_t(place + span + taken));
                    thrownHere = span < int64_t(_end) - place && closing != ends.end() &&
                                 int64_t(*closing) - place - span - taken <= kCloses;
                }
            }
            if (thrownHere) {
                take(k, last);
                thrown.resize(n, false);
                std::fill(thrown.begin() + long(k), thrown.begin() + long(last) + 1, true);
            } else {
                reached = std::max(reached, highest);
                afterLowest = std::min(afterLowest, lowest);
                firstAfter = stamp(k);
                after += last - k + 1;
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
            else if (runs == Runs::Every || (!judged && first > 0 && last + 1 < n))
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

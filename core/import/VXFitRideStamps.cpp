#include "import/VXFitRideStamps.h"

#include "import/VXOutOfLineRuns.h"

#include <algorithm>
#include <cstdlib>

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
}

void VXFitRideStamps::session(FIT_SESSION_MESG const& session)
{
    takeStart(session.start_time);
    takeEnd(session.timestamp);
    if (session.start_time != kFitDateTimeInvalid && session.start_time != 0 &&
        session.total_elapsed_time != kFitUInt32Invalid)
        takeEnd(uint64_t(session.start_time) + (uint64_t(session.total_elapsed_time) + 999u) / 1000u);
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
constexpr int64_t kDay = 86400;
// A run thrown over another comes out a pass after it; a few such layers are all a file shows.
constexpr size_t kPasses = 8;

} // namespace

size_t VXFitRideStamps::leaveOutBeyondSpan(std::vector<uint32_t>& stamps, Runs runs) const
{
    size_t stamped = 0, before = 0, beyond = 0;
    for (uint32_t s : stamps)
        if (s != kFitDateTimeInvalid) {
            ++stamped;
            before += _start != kFitDateTimeInvalid && s < _start;
            beyond += _end != kFitDateTimeInvalid && s > _end;
        }
    // An end that most records lie beyond, or a start that most lie before, is of another clock or
    // damaged itself: it tells nothing.
    int64_t const start = _start != kFitDateTimeInvalid && 2 * before < stamped ? int64_t(_start) : -1;
    int64_t const end = _end != kFitDateTimeInvalid && 2 * beyond < stamped ? int64_t(_end) : INT64_MAX;
    if (start < 0 && end == INT64_MAX)
        return 0;

    // A run of stamps beyond the end, between two records, leapt there and came back. Where it
    // left the line by about as much as it came back (neither twice the other), and further than a
    // clock is ever set back, it was thrown; where it went on from the line by a step and fell far
    // after it, the line is the ride's and the clock was set back at its end, the file's own end
    // with it. Likewise before the start: a clock set back past the start comes back up by a step.
    // Nearer shapes (a pause beside a set-back) are the judging's to tell or the chain's. Within a
    // run, every leap or fall further than a set-back starts a run of its own: a run thrown over
    // another is judged apart from it, and again once the one over it is gone.
    std::vector<size_t> at;
    size_t left = 0;
    for (size_t pass = 0; pass < kPasses; ++pass) {
        at.clear();
        for (size_t i = 0; i < stamps.size(); ++i)
            if (stamps[i] != kFitDateTimeInvalid)
                at.push_back(i);
        auto const stamp = [&](size_t k) { return int64_t(stamps[at[k]]); };
        std::vector<size_t> out;
        // sign 1 for the end (a run leaps up and falls back), -1 for the start.
        auto const judge = [&](int64_t sign, auto outside) {
            for (size_t k = 1; k + 1 < at.size(); ++k) {
                if (!outside(stamp(k)) || outside(stamp(k - 1)))
                    continue;
                for (size_t first = k;;) {
                    size_t last = first;
                    while (last + 1 < at.size() && outside(stamp(last + 1)) &&
                           std::abs(stamp(last + 1) - stamp(last)) <= kFurthestSetBack)
                        ++last;
                    if (last + 1 >= at.size())
                        break;
                    int64_t const leap = sign * (stamp(first) - stamp(first - 1));
                    int64_t const fall = sign * (stamp(last) - stamp(last + 1));
                    int64_t const least = std::min(leap, fall);
                    bool const wanted = runs == Runs::Every || last - first + 1 > VXOutOfLineRuns::kLongestRun ||
                                        least >= kDay;
                    if (wanted && least > kFurthestSetBack && 2 * least >= std::max(leap, fall))
                        for (size_t j = first; j <= last; ++j)
                            out.push_back(at[j]);
                    first = last + 1;
                    if (!outside(stamp(first)))
                        break;
                }
            }
        };
        if (end != INT64_MAX)
            judge(1, [&](int64_t s) { return s > end; });
        if (start >= 0)
            judge(-1, [&](int64_t s) { return s < start; });
        if (out.empty())
            break;
        for (size_t i : out)
            stamps[i] = kFitDateTimeInvalid;
        left += out.size();
    }
    return left;
}

size_t VXFitRideStamps::keepLongestChain(std::vector<uint32_t>& stamps)
{
    std::vector<size_t> at;
    at.reserve(stamps.size());
    for (size_t i = 0; i < stamps.size(); ++i)
        if (stamps[i] != kFitDateTimeInvalid)
            at.push_back(i);
    size_t const n = at.size();
    if (n < 2)
        return 0;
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

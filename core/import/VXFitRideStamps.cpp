#include "import/VXFitRideStamps.h"

#include "import/VXFitImport.h"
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
// A run thrown over another comes out a pass after it; a few such layers are all a file shows.
constexpr size_t kPasses = 8;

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

    // A run of stamps beyond the end was thrown there where it leapt from the record just before it
    // about as far as it fell back to the record just after it (within an eighth: the ride's own
    // steps or a pause at either end), and further than a clock is ever set back. Records the ride
    // reached by its own steps, or after a stop, are not thrown, wherever the file's end lies: the
    // chain decides among them. Likewise before the start. A run that is not thrown whole may hold
    // one thrown over another: it is judged again in two at its furthest leap or fall, each part
    // from the records beside it, and again once the one over it is gone.
    std::vector<size_t> at, out;
    struct Piece {
        size_t first, last, depth;
    };
    std::vector<Piece> pieces;
    size_t left = 0;
    for (size_t pass = 0; pass < kPasses; ++pass) {
        at.clear();
        for (size_t i = 0; i < stamps.size(); ++i)
            if (stamps[i] != kFitDateTimeInvalid)
                at.push_back(i);
        if (at.size() < 2)
            break;
        auto const stamp = [&](size_t k) { return int64_t(stamps[at[k]]); };
        out.clear();
        // sign 1 for the end (a run leaps up and falls back), -1 for the start. A run beyond the
        // end must come back: one that never does is the ride's, cut before its session. One before
        // the start needs a record on either side: the first records may lie before it, thrown
        // back, where the ride leaps up from them, but only further than a clock is set back (a
        // device may start on a clock a minute behind).
        auto const judge = [&](int64_t sign, auto outside) {
            for (size_t k = 0; k < at.size(); ++k) {
                if (!outside(stamp(k)) || (k > 0 && outside(stamp(k - 1))))
                    continue;
                size_t last = k;
                while (last + 1 < at.size() && outside(stamp(last + 1)))
                    ++last;
                bool const before = k > 0, after = last + 1 < at.size();
                bool const judged = sign > 0 ? after : before || (after && stamp(last) + kFurthestSetBack < start);
                if (!judged || (runs == Runs::BeyondJudging && !(before && after))) {
                    k = last;
                    continue;
                }
                pieces.assign(1, Piece{k, last, 0});
                while (!pieces.empty()) {
                    Piece const p = pieces.back();
                    pieces.pop_back();
                    // With a record on one side only, that side tells for both.
                    int64_t leap = p.first > 0 ? sign * (stamp(p.first) - stamp(p.first - 1)) : 0;
                    int64_t fall = p.last + 1 < at.size() ? sign * (stamp(p.last) - stamp(p.last + 1)) : 0;
                    leap = p.first > 0 ? leap : fall;
                    fall = p.last + 1 < at.size() ? fall : leap;
                    int64_t const least = std::min(leap, fall);
                    bool const wanted = runs == Runs::Every || p.last - p.first + 1 > VXOutOfLineRuns::kLongestRun;
                    if (least > kFurthestSetBack && 8 * (std::max(leap, fall) - least) <= least) {
                        if (wanted)
                            for (size_t j = p.first; j <= p.last; ++j)
                                out.push_back(at[j]);
                        continue;
                    }
                    if (p.depth >= kPasses || p.first == p.last)
                        continue;
                    size_t split = p.first + 1;
                    for (size_t j = p.first + 2; j <= p.last; ++j)
                        if (std::abs(stamp(j) - stamp(j - 1)) > std::abs(stamp(split) - stamp(split - 1)))
                            split = j;
                    if (std::abs(stamp(split) - stamp(split - 1)) <= kFurthestSetBack)
                        continue;
                    pieces.push_back(Piece{p.first, split - 1, p.depth + 1});
                    pieces.push_back(Piece{split, p.last, p.depth + 1});
                }
                k = last;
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

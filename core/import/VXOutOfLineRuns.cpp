#include "import/VXOutOfLineRuns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

using Samples = VXOutOfLineRuns::Samples;
constexpr size_t kLongestRun = VXOutOfLineRuns::kLongestRun;
constexpr size_t kSpan = VXOutOfLineRuns::kSpan;

constexpr size_t kNone = Samples::kNone;

// The samples' own questions, whichever way the judging goes.
bool inLine(Samples const& samples, size_t a, size_t b)
{
    return a < b ? samples.inLine(a, b) : samples.inLine(b, a);
}

bool thrown(Samples const& samples, size_t line, size_t s, size_t after, bool back)
{
    return line < s ? samples.thrown(line, s, after, back) : samples.thrown(after, s, line, back);
}

bool setBack(Samples const& samples, size_t a, size_t b)
{
    return a < b ? samples.setBack(a, b) : samples.setBack(b, a);
}

// How many samples within kSpan of it the sample disagrees with, counted no further than enough.
size_t disagreements(Samples const& samples, size_t i, size_t enough)
{
    size_t count = 0;
    for (size_t j = i > kSpan ? i - kSpan : 0; j < samples.size() && j <= i + kSpan && count < enough; ++j)
        count += j != i && !inLine(samples, i, j);
    return count;
}

// Judges count samples, at(0) .. at(count - 1) in that order away from the sample line, and
// appends what it leaves out to out.
template <class At>
void judge(Samples const& samples, size_t count, At at, size_t line, bool forward, std::vector<size_t>& out)
{
    // The sample kept last: the device wrote the next one after it, whether it is the line or not.
    size_t kept = line;
    // The length of the shortest run from at(k) that goes: each of its samples out of line with
    // the line and with the sample after the run, and thrown between the two, whether that sample
    // is back in line or not. 0 where there is none.
    auto const runFrom = [&](size_t k) -> size_t {
        for (size_t length = 1; length <= kLongestRun && k + length <= count; ++length) {
            size_t const next = k + length, after = next < count ? at(next) : kNone;
            if (after != kNone && !samples.mayBeLine(after))
                continue;
            // Where no device writes the run, the sample after it is a return only where the ride
            // goes on from it for as long as the run, and where the first break within a run after
            // it does not come back to the run (that sample thrown between the two): else it may
            // be thrown itself. The last sample goes on to nothing. Where the break comes back no
            // more samples on than the run's, a run back in line (more than a lone stamp) that the
            // ride's steps do not bring back may be the device's own (a pause, where its device
            // could step into it) with the samples before the break thrown: a tie goes to the pause.
            bool goesOn = next + 1 != count, comesBack = false;
            for (size_t t = next + 1; t < count && t <= next + kLongestRun; ++t)
                if (!inLine(samples, at(t - 1), at(t))) {
                    bool const returns =
                        thrown(samples, at(next - 1), after, at(t), inLine(samples, at(next - 1), at(t)));
                    comesBack = returns && length > 1 && t - next <= length && samples.goesOnFromItsOwn() &&
                                !thrown(samples, kept, at(k), kNone, false);
                    goesOn = goesOn && t > next + length && !returns;
                    // A clock set back is the ride going on: the break after it tells.
                    if (!goesOn || !setBack(samples, at(t - 1), at(t)))
                        break;
                }
            // Back in line, the run is thrown only where it leaves the line and comes back to it by
            // the same; else the samples are the device's own pause and set-back. The sample after
            // is back in line too where the steps into the run and out of it make the ride's own and
            // the run keeps in line within: a run thrown by as much throughout keeps the ride's
            // steps within it.
            size_t const first = std::min(at(k), at(next - 1)), last = std::max(at(k), at(next - 1));
            bool const inLineAfter = after != kNone && inLine(samples, line, after);
            bool const near = after != kNone && (comesBack || !inLineAfter) &&
                              samples.near(std::min(line, after), first, last, std::max(line, after));
            bool whole = near && !inLineAfter;
            for (size_t r = k; r + 1 < next && whole; ++r)
                whole = samples.keepsOrder(std::min(at(r), at(r + 1)), std::max(at(r), at(r + 1)));
            // The steps into the run come from the sample kept just before it, even one kept out of
            // line: the device wrote the run after it.
            bool const back = (inLineAfter || whole) &&
                              samples.cancels(std::min(kept, after), first, last, std::max(kept, after)) &&
                              !(comesBack && !near);
            bool all = back || goesOn;
            for (size_t r = k; r < next && all; ++r) {
                size_t const s = at(r);
                // Where a sample kept out of line lies before the run, the ride may have gone on from
                // it (a pause) with the run thrown behind both it and the sample after.
                all = !inLine(samples, line, s) && (after == kNone || !inLine(samples, s, after)) &&
                      thrown(samples, back ? line : kept, s, after, back);
            }
            if (all && !back && after != kNone && forward && samples.goesOnFromItsOwn() && count - next <= length) {
                // A run ahead that no device writes there, followed to the end by no more samples
                // than the run's, each of which the run's last sample would throw: the same samples
                // are a pause and a tail thrown, which leaves out no more. Devices pause far more
                // often than they set their clock back: the tail goes. A pause goes on as the ride
                // does: a run stepping back within is none, whatever follows it.
                bool tail = true;
                for (size_t r = k; r + 1 < next && tail; ++r)
                    tail = samples.keepsOrder(at(r), at(r + 1));
                for (size_t t = next; t < count && tail; ++t)
                    tail = !inLine(samples, at(next - 1), at(t)) && thrown(samples, at(next - 1), at(t), kNone, false);
                if (tail)
                    return 0;
            }
            if (all)
                return length;
        }
        return 0;
    };
    for (size_t k = 0; k < count;) {
        size_t const i = at(k);
        if (inLine(samples, line, i)) {
            if (samples.mayBeLine(i))
                line = i;
            kept = i;
            ++k;
            continue;
        }
        if (size_t run = runFrom(k); run > 0) {
            // A run that moves in two pieces at its first step, where the rest alone is a run back to
            // the same sample: the first may be the device's own (a pause before the throw, say), and
            // then fewer good records go.
            size_t const after = k + run < count ? at(k + run) : kNone;
            if (run > 1 && after != kNone && !inLine(samples, at(k), at(k + 1)) &&
                samples.ownBeforeRun(std::min(kept, after), at(k), std::max(kept, after))) {
                size_t const keptBefore = kept;
                kept = at(k);
                if (runFrom(k + 1) == run - 1) {
                    ++k;
                    --run;
                } else {
                    kept = keptBefore;
                }
            }
            for (size_t end = k + run; k < end; ++k)
                out.push_back(at(k));
            continue;
        }
        // The device's own, with the samples in line with it. The line goes on from them where
        // the samples after go on from them and the kind does so (a clock set back, a pause) or
        // the samples after do not come back to the line (else they were no line: a tunnel, a
        // fix held).
        size_t last = k;
        while (last + 1 < count && inLine(samples, at(last), at(last + 1)))
            ++last;
        // A lone sample that none of the samples within a run after it goes on from is no line.
        bool lone = last == k && last + 1 < count;
        for (size_t t = last + 2; lone && t < count && t <= last + 1 + kLongestRun; ++t)
            lone = !inLine(samples, at(last), at(t));
        k = last + 1;
        kept = at(last);
        if (samples.mayBeLine(i) && !lone &&
            (samples.goesOnFromItsOwn() || k == count || !(inLine(samples, line, at(k)) || runFrom(k) > 0)))
            line = at(last);
    }
}

} // namespace

VXOutOfLineRuns::Stamps::Stamps(uint32_t const* stamps, size_t count, uint32_t clockStep)
    : _stamps(stamps), _count(count), _clockStep(clockStep)
{
}

// The kSteps steps before the stamp or after it (a step back counted as none). The stamp's own steps
// are left out: a damaged stamp never widens the bound it is judged by.
VXOutOfLineRuns::Stamps::Steps VXOutOfLineRuns::Stamps::steps(size_t i, bool after) const
{
    Steps around;
    size_t const from = after ? i + 1 : (i > kSteps + 1 ? i - kSteps - 1 : 0);
    size_t const to = after ? std::min(i + 1 + kSteps, _count - 1) : (i > 0 ? i - 1 : 0);
    for (size_t t = from; t < to; ++t) {
        around.step[around.count++] = _stamps[t + 1] > _stamps[t] ? _stamps[t + 1] - _stamps[t] : 0;
        if (_stamps[t + 1] > _stamps[t])
            around.least = std::min(around.least, _stamps[t + 1] - _stamps[t]);
    }
    return around;
}

int64_t VXOutOfLineRuns::Stamps::pauseFrom(int64_t middle) const
{
    return 4 * middle + int64_t(_clockStep) + 1;
}

bool VXOutOfLineRuns::Stamps::inLine(size_t a, size_t b) const
{
    if (!keepsOrder(a, b))
        return false;
    int64_t const apart = int64_t(_stamps[b]) - int64_t(_stamps[a]), clock = _clockStep, n = int64_t(b - a);
    if (n == 1 && apart <= clock)
        return true;
    // The ride's steps around the two, longest first. The two longest and the two shortest of all
    // are left aside (pauses, a stamp written twice) where there are more: b leads a by no more
    // than the n longest of the rest take, on one side of the two (a ride slows down or speeds up)
    // or on both (the stretch between is a bit of each), and by no less than the steps between them
    // take of the shortest. One long step among many never widens the bound over many steps.
    Steps before = steps(a, false), after = steps(b, true);
    std::sort(before.step, before.step + before.count, std::greater<>());
    std::sort(after.step, after.step + after.count, std::greater<>());
    std::array<uint32_t, 2 * kSteps> around{};
    size_t const known = before.count + after.count;
    std::merge(before.step, before.step + before.count, after.step, after.step + after.count, around.begin(),
               std::greater<>());
    size_t const third = known > 2 ? 2 : known > 0 ? known - 1 : 0;
    size_t const second = n > 1 && third > 1 ? 1 : third;
    int64_t const low = known > 0 ? int64_t(around[known - 1 - third]) : 0;
    // Of those, a step is left aside as a pause only where it is twice the ride's or more: a stamp
    // out of step between two good ones makes one such. Over more than one step the ride's steps
    // vary by that much, and only a longer one is a pause.
    size_t step = 0;
    int64_t const pause = 2 * int64_t(around[second]) + (n > 1 ? clock + 1 : 0);
    while (step < second && int64_t(around[step]) >= pause)
        ++step;
    // The pauses left aside come off the side they lie on.
    size_t aside[2] = {0, 0};
    for (size_t p = 0; p < step; ++p)
        ++aside[aside[0] < before.count && before.step[aside[0]] == around[p] ? 0 : 1];
    // Each of the longest steps may come twice among the n, but for a pause (four times the
    // ride's middle step or more), which comes once; past the steps known (a step back tells
    // none), each further one is taken as the longest of the rest that is no pause.
    int64_t const paused = pauseFrom(around[known / 2]);
    auto const lead = [&](uint32_t const* longest, size_t count, size_t skip) -> int64_t {
        size_t const forward = size_t(std::find(longest, longest + count, 0u) - longest);
        if (skip >= forward)
            return 0;
        int64_t sum = 0, left = n, further = -1;
        for (size_t j = skip; j < forward && left > 0; ++j) {
            int64_t const taken = longest[j];
            int64_t const times = std::min<int64_t>(left, taken >= paused ? 1 : 2);
            if (further < 0 && taken < paused)
                further = taken;
            sum += times * taken;
            left -= times;
        }
        return sum + left * (further < 0 ? int64_t(longest[skip]) : further);
    };
    int64_t const most = std::max({lead(before.step, before.count, aside[0]), lead(after.step, after.count, aside[1]),
                                   lead(around.data(), known, step)});
    return apart <= most + clock && apart >= (n - 1) * low - clock;
}

bool VXOutOfLineRuns::Stamps::cancels(size_t before, size_t first, size_t last, size_t after) const
{
    int64_t const clock = _clockStep;
    // The ride's own steps around the two.
    int64_t shortest = 0, longest = 0, least = 0;
    if (!span(before, after, shortest, longest, &least))
        return true;
    // Nor is a step back that would set the clock back further than it ever is, after the shortest
    // of those steps (the shortest of all: the device did take it; a step back or a stamp written
    // twice is none), a device's own.
    int64_t const into = int64_t(_stamps[first]) - int64_t(_stamps[before]);
    int64_t const outOf = int64_t(_stamps[after]) - int64_t(_stamps[last]);
    int64_t const far = kLongestSetBack;
    if (least - into > far || least - outOf > far)
        return true;
    int64_t const between = int64_t(first - before + after - last);
    // A lone stamp is thrown where the steps into it and out of it make the ride's own: no device
    // pauses and sets its clock back at the next record by just as much. Any other pause and
    // set-back is the device's, as a sound file reads it.
    if (first == last)
        return ownSteps(before, after, into + outOf, between);
    // Within the run, a step back further than that is a run moving in more than one piece:
    // thrown. A clock set back within it is the device's own, and so are the pause and set-back
    // around it.
    bool within = false;
    for (size_t i = first; i < last; ++i) {
        int64_t const step = int64_t(_stamps[i + 1]) - int64_t(_stamps[i]);
        if (least - step > far)
            return true;
        within = within || step < -clock;
    }
    if (within)
        return false;
    // The steps into the run and out of it make as many of the ride's own steps as lie between the
    // two and the run (a sample kept out of line may lie between), within a clock step, where the
    // run was thrown; a pause and a set-back of other sizes leave the difference. Only where the
    // ride's steps keep within a clock step of each other can the bytes tell that much: among
    // uneven steps the two are the device's own, as a sound file reads them.
    return longest - shortest <= clock && std::abs(2 * (into + outOf) - between * (shortest + longest)) <= 2 * clock;
}

bool VXOutOfLineRuns::Stamps::ownBeforeRun(size_t before, size_t s, size_t after) const
{
    if (thrown(before, s, after, false))
        return false;
    // Taken with the run, the stamp leaves the line and comes back to it by the ride's own steps:
    // only where those keep within a clock step of each other can the bytes tell that much.
    int64_t shortest = 0, longest = 0;
    if (!ownSpan(before, after, shortest, longest))
        return false;
    return longest - shortest > int64_t(_clockStep) ||
           !ownSteps(before, after, int64_t(_stamps[after]) - int64_t(_stamps[before]), int64_t(after - before));
}

bool VXOutOfLineRuns::Stamps::span(size_t a, size_t b, int64_t& shortest, int64_t& longest, int64_t* least) const
{
    Steps before = steps(a, false), after = steps(b, true);
    std::array<uint32_t, 2 * kSteps> around{};
    size_t const known = before.count + after.count;
    if (known == 0)
        return false;
    std::copy(before.step, before.step + before.count, around.begin());
    std::copy(after.step, after.step + after.count, around.begin() + before.count);
    std::sort(around.begin(), around.begin() + known);
    size_t const aside = known > 4 ? 2 : 0;
    shortest = around[aside];
    longest = around[known - 1 - aside];
    if (least) {
        uint32_t const taken = std::min(before.least, after.least);
        *least = taken == UINT32_MAX ? shortest : taken;
    }
    return true;
}

// Up to a run's length of steps on each side, as near as the two: those that tell how long the
// steps of a stretch are, not how long they may grow over many.
bool VXOutOfLineRuns::Stamps::ownSpan(size_t before, size_t after, int64_t& shortest, int64_t& longest) const
{
    std::array<int64_t, 2 * kLongestRun> around{};
    size_t known = 0;
    auto const take = [&](size_t t) {
        if (_stamps[t + 1] > _stamps[t])
            around[known++] = int64_t(_stamps[t + 1]) - int64_t(_stamps[t]);
    };
    for (size_t t = before > kLongestRun ? before - kLongestRun : 0; t < before; ++t)
        take(t);
    for (size_t t = after; t + 1 < _count && t < after + kLongestRun; ++t)
        take(t);
    if (known == 0)
        return false;
    std::sort(around.begin(), around.begin() + known);
    int64_t const paused = pauseFrom(around[known / 2]);
    size_t last = known - 1;
    while (last > 0 && around[last] >= paused)
        --last;
    shortest = around[0];
    longest = around[last];
    return true;
}

bool VXOutOfLineRuns::Stamps::ownSteps(size_t before, size_t after, int64_t steps, int64_t between) const
{
    int64_t shortest = 0, longest = 0;
    if (!ownSpan(before, after, shortest, longest))
        return true;
    int64_t const clock = _clockStep;
    return steps >= between * (shortest - clock) && steps <= between * (longest + clock);
}

bool VXOutOfLineRuns::Stamps::near(size_t before, size_t first, size_t last, size_t after) const
{
    int64_t shortest = 0, longest = 0;
    if (!span(before, after, shortest, longest))
        return true;
    int64_t const clock = _clockStep, between = int64_t(first - before + after - last);
    int64_t const steps = int64_t(_stamps[first]) - int64_t(_stamps[before]) + int64_t(_stamps[after]) - int64_t(_stamps[last]);
    return steps >= between * shortest - clock && steps <= between * longest + clock;
}

bool VXOutOfLineRuns::Stamps::keepsOrder(size_t a, size_t b) const
{
    return int64_t(_stamps[b]) + int64_t(_clockStep) >= int64_t(_stamps[a]);
}

bool VXOutOfLineRuns::Stamps::setBack(size_t a, size_t b) const
{
    return _stamps[b] < _stamps[a] && int64_t(_stamps[b]) + int64_t(kLongestSetBack) >= int64_t(_stamps[a]);
}

bool VXOutOfLineRuns::Stamps::thrown(size_t a, size_t s, size_t b, bool back) const
{
    int64_t const stamp = _stamps[s];
    if (back)
        return stamp < int64_t(_stamps[a]) - int64_t(_clockStep) || stamp > int64_t(_stamps[b]) + int64_t(_clockStep);
    int64_t const far = kLongestSetBack;
    if (a == kNone)
        return stamp > int64_t(_stamps[b]) + far;
    if (b == kNone)
        return stamp < int64_t(_stamps[a]) - far;
    int64_t const before = _stamps[a], after = _stamps[b];
    return after >= before - far && (stamp < std::min(before, after) - far || stamp > std::max(before, after) + far);
}

VXOutOfLineRuns::Reach::Reach(uint32_t const* stamps, size_t count) : _stamps(stamps), _count(count), _ridden(count)
{
    for (size_t i = 1; i < count; ++i)
        _ridden[i] = _ridden[i - 1] + (stamps[i] > stamps[i - 1] ? stamps[i] - stamps[i - 1] : 0);
}

bool VXOutOfLineRuns::Reach::inLine(size_t a, size_t b) const
{
    uint32_t const ta = _stamps[a], tb = _stamps[b];
    uint64_t const ridden = a < b ? _ridden[b] - _ridden[a] : _ridden[a] - _ridden[b];
    double const seconds = std::max(ta > tb ? double(ta - tb) : double(tb - ta), double(ridden));
    return metresApart(a, b) <= kFastest * seconds + kWander;
}

double VXOutOfLineRuns::Lengths::metresApart(size_t a, size_t b) const
{
    return std::fabs(_metres[a] - _metres[b]);
}

// Near enough for steps of a few kilometres, and never short of what parts the two by much more.
double VXOutOfLineRuns::Places::metresApart(size_t a, size_t b) const
{
    constexpr double kRadius = 6371000.0;
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    constexpr double kDegrees = 180.0 / 2147483648.0;
    double const latA = _latitudes[a] * kDegrees, latB = _latitudes[b] * kDegrees;
    double dLong = std::fabs(_longitudes[a] * kDegrees - _longitudes[b] * kDegrees);
    dLong = std::min(dLong, 360.0 - dLong);
    double const x = dLong * std::cos((latA + latB) / 2 * kRadians);
    double const y = latA - latB;
    return std::sqrt(x * x + y * y) * kRadians * kRadius;
}

size_t VXOutOfLineRuns::anchor(Samples const& samples)
{
    // The first sample that may be the line and agrees with every sample within kSpan of it; else,
    // in a short or badly damaged file, the one that disagrees with the fewest.
    size_t const n = samples.size();
    size_t best = n, fewest = SIZE_MAX;
    for (size_t i = 0; i < n && fewest > 0; ++i)
        if (samples.mayBeLine(i))
            if (size_t const d = disagreements(samples, i, fewest); d < fewest) {
                fewest = d;
                best = i;
            }
    return best;
}

std::vector<size_t> VXOutOfLineRuns::leftOut(Samples const& samples)
{
    std::vector<size_t> out;
    size_t const n = samples.size();
    size_t const a = n < 3 ? n : anchor(samples);
    if (a == n)
        return out;
    judge(samples, n - a - 1, [a](size_t k) { return a + 1 + k; }, a, true, out);
    judge(samples, a, [a](size_t k) { return a - 1 - k; }, a, false, out);
    std::sort(out.begin(), out.end());
    return out;
}

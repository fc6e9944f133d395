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

// The samples' own questions, whichever way the judging goes.
bool inLine(Samples const& samples, size_t a, size_t b)
{
    return a < b ? samples.inLine(a, b) : samples.inLine(b, a);
}

bool comesBack(Samples const& samples, size_t a, size_t b)
{
    return a < b ? samples.comesBack(a, b) : samples.comesBack(b, a);
}

bool fallsBack(Samples const& samples, size_t a, size_t b)
{
    return a < b ? samples.fallsBack(a, b) : samples.fallsBack(b, a);
}

bool outOfOrder(Samples const& samples, size_t a, size_t s, size_t b, bool falls)
{
    return a < b ? samples.outOfOrder(a, s, b, falls) : samples.outOfOrder(b, s, a, falls);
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
    // Whether the samples go on from at(j) one after the other, n of them, or to the end: each
    // within a run's wider bound of the one before, as the ride's steps vary.
    auto const goesOn = [&](size_t j, size_t n) {
        for (size_t t = j + 1; t < count && t < j + n; ++t)
            if (!comesBack(samples, at(t - 1), at(t)))
                return false;
        return true;
    };
    // The length of the shortest run from at(k) that leaves the line and comes back to a sample the
    // ride goes on from: in line, or within a run's wider bound where the next sample goes on from
    // it, or where the line falls beside it and goes on for longer than a run; or that reaches the
    // end where the kind tells it from a device's record there. 0 where there is none.
    auto const runFrom = [&](size_t k) -> size_t {
        for (size_t length = 1; length <= kLongestRun && k + length <= count; ++length) {
            bool const end = k + length == count;
            size_t const after = end ? 0 : at(k + length);
            bool const back = !end && comesBack(samples, line, after);
            bool const falls = !end && !back && fallsBack(samples, line, after) && goesOn(k + length, kLongestRun + 1);
            if (!end && !(samples.mayBeLine(after) &&
                          (falls || (back && (inLine(samples, line, after) || goesOn(k + length, 2))))))
                continue;
            bool all = true;
            for (size_t r = k; r < k + length && all; ++r) {
                size_t const s = at(r);
                all = !inLine(samples, line, s) &&
                      (end ? samples.outAtEnd(s, line)
                           : !inLine(samples, s, after) && outOfOrder(samples, line, s, after, falls));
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
            ++k;
            continue;
        }
        size_t const run = runFrom(k);
        // A run ahead of the line that a device may have written (paused, then set back) stays
        // where no more samples after it than it holds lie back from it and the ride then goes on
        // from it, not from the line: a sound file reads them so, and leaves those out.
        if (run > 0 && forward && samples.ahead(line, i) && k + run < count &&
            fallsBack(samples, at(k + run - 1), at(k + run))) {
            size_t const last = at(k + run - 1);
            size_t back = 0;
            while (back <= run && k + run + back < count && samples.ahead(at(k + run + back), last))
                ++back;
            if (size_t const next = k + run + back; back > 0 && back <= run && next < count &&
                                                     comesBack(samples, last, at(next)) &&
                                                     samples.goesOnFrom(line, last, at(next))) {
                line = last;
                k += run;
                continue;
            }
        }
        if (run > 0) {
            for (size_t end = k + run; k < end; ++k)
                out.push_back(at(k));
            // The line goes on from the sample the run came back to: a second run is no longer
            // judged against a line the first one left.
            if (k < count && samples.mayBeLine(at(k)))
                line = at(k);
            continue;
        }
        // The device's own, with the samples in line with it. The line goes on from them where
        // the kind does so (a clock set back, a pause) or the samples after them do not come back
        // to the line (else they were no line: a tunnel, a fix held).
        size_t last = k;
        while (last + 1 < count && inLine(samples, at(last), at(last + 1)))
            ++last;
        k = last + 1;
        bool const noLine =
            !samples.mayBeLine(i) ||
            (!samples.goesOnFromRuns() && k < count && (comesBack(samples, line, at(k)) || runFrom(k) > 0));
        if (!noLine)
            line = at(last);
    }
}

} // namespace

VXOutOfLineRuns::Stamps::Stamps(uint32_t const* stamps, size_t count, uint32_t clockStep)
    : _stamps(stamps), _count(count), _clockStep(clockStep)
{
}

// The three longest of the kSteps steps up to the stamp or from it on (a step back counted as
// none), and how many there are.
VXOutOfLineRuns::Stamps::Steps VXOutOfLineRuns::Stamps::steps(size_t i, bool after) const
{
    Steps three;
    size_t const from = after ? i : (i > kSteps ? i - kSteps : 0), to = after ? std::min(i + kSteps, _count - 1) : i;
    for (size_t t = from; t < to; ++t) {
        uint32_t step = _stamps[t + 1] > _stamps[t] ? _stamps[t + 1] - _stamps[t] : 0;
        for (uint32_t& longest : three.longest)
            if (step > longest)
                std::swap(step, longest);
        ++three.count;
    }
    return three;
}

bool VXOutOfLineRuns::Stamps::inLine(size_t a, size_t b) const
{
    return within(a, b, 1);
}

bool VXOutOfLineRuns::Stamps::comesBack(size_t a, size_t b) const
{
    // Over a run the ride's steps vary: twice them.
    return within(a, b, 2);
}

bool VXOutOfLineRuns::Stamps::fallsBack(size_t a, size_t b) const
{
    int64_t const fall = int64_t(_stamps[a]) - int64_t(_stamps[b]);
    return fall > int64_t(_clockStep) && fall <= int64_t(kLongestSetBack);
}

bool VXOutOfLineRuns::Stamps::outOfOrder(size_t a, size_t s, size_t b, bool falls) const
{
    // Where the clock was set back between a and b, a stamp nearer than a set-back may be the
    // device's: set back there, then paused.
    int64_t const stamp = _stamps[s], far = falls ? kLongestSetBack : _clockStep;
    return stamp < int64_t(_stamps[a]) - far || stamp > int64_t(_stamps[b]) + far;
}

bool VXOutOfLineRuns::Stamps::ahead(size_t line, size_t s) const
{
    return int64_t(_stamps[s]) > int64_t(_stamps[line]) + _clockStep;
}

bool VXOutOfLineRuns::Stamps::goesOnFrom(size_t line, size_t run, size_t after) const
{
    // Where each would put the samples after at the ride's usual step from the run on.
    std::vector<int64_t> around;
    for (size_t t = run + 1; t + 1 < _count && t < after + kSteps; ++t)
        around.push_back(int64_t(_stamps[t + 1]) - int64_t(_stamps[t]));
    if (around.empty())
        return false;
    std::nth_element(around.begin(), around.begin() + ptrdiff_t(around.size() / 2), around.end());
    // The samples from after on, up to a run, each nearer the one or the other.
    int64_t const step = std::max<int64_t>(around[around.size() / 2], 0);
    int64_t votes = 0;
    for (size_t t = after; t < _count && t < after + kLongestRun; ++t) {
        int64_t const at = _stamps[t];
        int64_t const fromLine = std::abs(at - (int64_t(_stamps[line]) + int64_t(t - line) * step));
        int64_t const fromRun = std::abs(at - (int64_t(_stamps[run]) + int64_t(t - run) * step));
        votes += fromRun < fromLine ? 1 : fromLine < fromRun ? -1 : 0;
    }
    return votes > 0;
}

bool VXOutOfLineRuns::Stamps::within(size_t a, size_t b, int64_t times) const
{
    int64_t const apart = int64_t(_stamps[b]) - int64_t(_stamps[a]), clock = _clockStep;
    if (apart < -clock || apart <= clock)
        return apart >= -clock;
    // The ride's longest step around the two, the two longest of all left aside (pauses) where
    // there are more.
    Steps const before = steps(a, false), after = steps(b, true);
    std::array<uint32_t, 6> longest = {before.longest[0], before.longest[1], before.longest[2],
                                       after.longest[0],  after.longest[1],  after.longest[2]};
    std::sort(longest.begin(), longest.end(), std::greater<>());
    size_t const known = before.count + after.count;
    int64_t const step = longest[known > 2 ? 2 : known > 0 ? known - 1 : 0];
    return apart <= times * int64_t(b - a) * step + clock;
}

bool VXOutOfLineRuns::Stamps::outAtEnd(size_t s, size_t line) const
{
    size_t const before = std::min(s, line), after = std::max(s, line);
    return int64_t(_stamps[before]) - int64_t(_stamps[after]) > int64_t(kLongestSetBack);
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

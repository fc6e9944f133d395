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

bool inLine(Samples const& samples, size_t a, size_t b)
{
    return a < b ? samples.inLine(a, b) : samples.inLine(b, a);
}

// How many samples of from .. to - 1 within kSpan of it the sample disagrees with, counted no
// further than enough.
size_t disagreements(Samples const& samples, size_t i, size_t from, size_t to, size_t enough)
{
    size_t count = 0;
    for (size_t j = std::max(from, i > kSpan ? i - kSpan : 0); j < to && j <= i + kSpan && count < enough; ++j)
        count += j != i && !inLine(samples, i, j);
    return count;
}

// Where the judging of the samples from .. to - 1 starts: of the first within samples of them that
// may be a line, the first that agrees with every sample of them within kSpan, else the one that
// disagrees with the fewest; where none within may be, the first that may; to where none may be.
size_t anchorOf(Samples const& samples, size_t from, size_t to, size_t within)
{
    size_t const end = to - from > within ? from + within : to;
    for (size_t i = from; i < end; ++i)
        if (samples.mayBeLine(i) && disagreements(samples, i, from, to, 1) == 0)
            return i;
    size_t best = to, fewest = SIZE_MAX;
    for (size_t i = from; i < end; ++i)
        if (samples.mayBeLine(i))
            if (size_t const d = disagreements(samples, i, from, to, fewest); d < fewest) {
                fewest = d;
                best = i;
            }
    for (size_t i = end; i < to && best == to; ++i)
        if (samples.mayBeLine(i))
            best = i;
    return best;
}

struct Stretch {
    size_t from, to;
};

// Judges count samples, at(0) .. at(count - 1) in that order, going on from the sample line, up to
// the end of the stretch; appends what it leaves out to out. A run kept that is no line ends the
// judging: the samples after it are a stretch of their own, added to stretches.
template <class At>
void judge(Samples const& samples, size_t count, At at, size_t line, bool forward, std::vector<size_t>& out,
           std::vector<Stretch>& stretches)
{
    // The length of the shortest run from at(k) that leaves the line and comes back to it, or
    // ends the stretch where the kind tells (when ends count); 0 where there is none.
    auto const runFrom = [&](size_t k, size_t from, bool ends) -> size_t {
        for (size_t length = 1; length <= kLongestRun && k + length <= count; ++length) {
            bool const end = k + length == count;
            if (end && !ends)
                break;
            size_t const after = end ? 0 : at(k + length);
            if (!end && !samples.comesBack(std::min(from, after), std::max(from, after)) &&
                !samples.fallsAround(std::min(from, after), std::min(at(k), at(k + length - 1)),
                                     std::max(at(k), at(k + length - 1)), std::max(from, after)))
                continue;
            bool all = true;
            for (size_t r = k; r < k + length && all; ++r)
                all = !inLine(samples, from, at(r)) &&
                      (end ? samples.outAtEnd(at(r), from)
                           : !inLine(samples, at(r), after) &&
                                 samples.outOfOrder(std::min(from, after), at(r), std::max(from, after)));
            if (all)
                return length;
        }
        return 0;
    };
    // Whether the line agrees with the line before it: a line that a run left, a clock set back,
    // tells no run at an end.
    bool settled = true;
    for (size_t k = 0; k < count;) {
        size_t const i = at(k);
        if (inLine(samples, line, i)) {
            if (samples.mayBeLine(i)) {
                line = i;
                settled = true;
            }
            ++k;
            continue;
        }
        size_t run = runFrom(k, line, settled);
        // Of a run ahead and a run back from it after it, the second goes, as a sound file reads them.
        if (run > 0 && forward && samples.keepsTheFirst(line, i) && runFrom(k + 1, i, false) > 0)
            run = 0;
        if (run > 0) {
            for (size_t end = k + run; k < end; ++k)
                out.push_back(at(k));
            continue;
        }
        if (samples.goesOnFromRuns()) {
            line = i;
            settled = false;
            ++k;
            continue;
        }
        // A longer run, kept: a tunnel, a fix held. What comes after it is judged on its own.
        while (++k < count && inLine(samples, at(k - 1), at(k))) {
        }
        if (k < count)
            stretches.push_back(forward ? Stretch{at(k), at(count - 1) + 1} : Stretch{at(count - 1), at(k) + 1});
        return;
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

bool VXOutOfLineRuns::Stamps::outOfOrder(size_t a, size_t s, size_t b) const
{
    int64_t const stamp = _stamps[s];
    return stamp < int64_t(_stamps[a]) - _clockStep || stamp > int64_t(_stamps[b]) + _clockStep;
}

bool VXOutOfLineRuns::Stamps::keepsTheFirst(size_t line, size_t first) const
{
    return int64_t(_stamps[first]) > int64_t(_stamps[line]) + _clockStep;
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

bool VXOutOfLineRuns::Stamps::fallsAround(size_t a, size_t first, size_t last, size_t b) const
{
    // Further than a device sets its clock: else a set-back beside a pause, or a pause beside
    // a set-back, reads the same.
    int64_t const step = _clockStep, far = kLongestSetBack, before = _stamps[a], after = _stamps[b];
    int64_t const leaving = _stamps[first], coming = _stamps[last];
    // The line on both sides of the fall is one.
    bool const lines = (a == 0 || inLine(a - 1, a)) && (b + 1 == _count || inLine(b, b + 1));
    return after < before - step && lines &&
           ((leaving < before - far && coming < after - step) || (leaving > before + step && coming > after + far));
}

bool VXOutOfLineRuns::Stamps::outAtEnd(size_t s, size_t line) const
{
    size_t const before = std::min(s, line), after = std::max(s, line);
    return int64_t(_stamps[before]) - int64_t(_stamps[after]) > int64_t(kLongestSetBack);
}

bool VXOutOfLineRuns::Reach::inLine(size_t a, size_t b) const
{
    uint32_t const ta = _stamps[a], tb = _stamps[b];
    double const seconds = ta > tb ? double(ta - tb) : double(tb - ta);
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
    size_t const n = samples.size();
    return n < 2 ? n : anchorOf(samples, 0, n, n);
}

std::vector<size_t> VXOutOfLineRuns::leftOut(Samples const& samples)
{
    std::vector<size_t> out;
    size_t const n = samples.size();
    if (n < 3)
        return out;
    // The whole ride looks for its anchor anywhere; a stretch after a long run near its start, so
    // that hostile samples, a long run every few, cost a few comparisons a stretch.
    std::vector<Stretch> stretches{{0, n}};
    while (!stretches.empty()) {
        auto const [from, to] = stretches.back();
        stretches.pop_back();
        size_t const a = anchorOf(samples, from, to, from == 0 && to == n ? n : 8 * kSpan);
        if (a == to)
            continue;
        judge(samples, to - a - 1, [a](size_t k) { return a + 1 + k; }, a, true, out, stretches);
        judge(samples, a - from, [a](size_t k) { return a - 1 - k; }, a, false, out, stretches);
    }
    std::sort(out.begin(), out.end());
    return out;
}

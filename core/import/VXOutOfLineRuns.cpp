#include "import/VXOutOfLineRuns.h"

#include <algorithm>
#include <cmath>

namespace {

using Samples = VXOutOfLineRuns::Samples;
constexpr size_t kLongestRun = VXOutOfLineRuns::kLongestRun;
constexpr size_t kSpan = VXOutOfLineRuns::kSpan;

// How many samples within two runs of it the sample disagrees with, counted no further than
// enough.
size_t disagreements(Samples const& samples, size_t i, size_t enough)
{
    size_t const n = samples.size();
    size_t count = 0;
    for (size_t j = i > kSpan ? i - kSpan : 0; j < n && j <= i + kSpan && count < enough; ++j)
        count += j != i && !samples.inLine(i, j);
    return count;
}

// Whether the sample agrees with every sample within two runs of it.
bool settled(Samples const& samples, size_t i)
{
    return disagreements(samples, i, 1) == 0;
}

// Judges the samples at(0) .. at(count - 1), in that order, going on from the samples kept
// (the nearest last); appends what it keeps to kept and what it leaves out to out.
template <class At>
void judge(Samples const& samples, size_t count, At at, std::vector<size_t>& kept, std::vector<size_t>& out)
{
    // Whether the last sample kept agrees with the samples kept before it, as many as two runs
    // span: a stale fix held for longer than a run is no reference for the samples after it.
    auto const keptSettled = [&] {
        size_t const last = kept.back();
        for (size_t i = kept.size() > kSpan + 1 ? kept.size() - kSpan - 1 : 0; i + 1 < kept.size(); ++i)
            if (!samples.inLine(kept[i], last))
                return false;
        return true;
    };
    auto const allOut = [&](size_t from, size_t length, size_t a, size_t b) {
        for (size_t s = from; s < from + length; ++s)
            if (!samples.outOfLine(at(s), a, b))
                return false;
        return true;
    };
    // Whether the sample after a run that agrees with the sample kept before it is itself the start
    // of a shorter run, out of line with the run's last sample and the sample after it: then it is
    // that sample that is wrong (a stamp thrown back between the two), not the longer run.
    auto const shorterRunAfter = [&](size_t k, size_t length) {
        if (!samples.inLine(kept.back(), at(k)))
            return false;
        size_t const a = at(k + length - 1);
        for (size_t shorter = 1; shorter < length && k + length + shorter < count; ++shorter) {
            size_t const b = at(k + length + shorter);
            if (samples.inLine(a, b) && allOut(k + length, shorter, a, b))
                return true;
        }
        return false;
    };
    for (size_t k = 0; k < count;) {
        // The last sample kept is a reference of every run that could start here.
        if (!samples.mayBeOutOfLine(at(k), kept.back())) {
            kept.push_back(at(k++));
            continue;
        }
        size_t run = 0;
        for (size_t length = 1; length <= kLongestRun && k + length <= count; ++length) {
            bool const inner = k + length < count;
            size_t a = 0, b = 0;
            if (inner) {
                a = kept.back();
                b = at(k + length);
            } else if (kept.size() >= 2 && keptSettled()) {
                a = kept[kept.size() - 2];
                b = kept.back();
            } else {
                break;
            }
            if (!samples.inLine(a, b) || !allOut(k, length, a, b))
                continue;
            if (!inner || !shorterRunAfter(k, length))
                run = length;
            break;
        }
        if (run == 0) {
            kept.push_back(at(k++));
            continue;
        }
        for (size_t end = k + run; k < end; ++k)
            out.push_back(at(k));
    }
}

} // namespace

VXOutOfLineRuns::Stamps::Stamps(uint32_t const* stamps, size_t count, uint32_t clockStep)
    : _stamps(stamps), _count(count), _clockStep(clockStep)
{
}

bool VXOutOfLineRuns::Stamps::back(size_t i, size_t j) const
{
    uint32_t const before = _stamps[std::min(i, j)], after = _stamps[std::max(i, j)];
    return before > after && before - after > _clockStep;
}

bool VXOutOfLineRuns::Stamps::inLine(size_t a, size_t b) const
{
    return !back(a, b);
}

bool VXOutOfLineRuns::Stamps::outOfLine(size_t s, size_t a, size_t b) const
{
    // Between two that run on, a stamp can run back from one side only.
    return back(s, a) || back(s, b);
}

bool VXOutOfLineRuns::Reach::far(size_t a, size_t b) const
{
    uint32_t const ta = _stamps[a], tb = _stamps[b];
    double const seconds = ta > tb ? double(ta - tb) : double(tb - ta);
    return metresApart(a, b) > kFastest * seconds + kWander;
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
    if (n < 2)
        return n;
    // The chains of samples that each agree with the next, longest first (earliest first among
    // equals).
    std::vector<std::pair<size_t, size_t>> chains; // length, start
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && samples.inLine(end - 1, end))
            ++end;
        chains.emplace_back(end - start, start);
        start = end;
    }
    std::stable_sort(chains.begin(), chains.end(), [](auto const& x, auto const& y) { return x.first > y.first; });
    for (auto const& [length, start] : chains)
        for (size_t i = start; i < start + length; ++i)
            if (settled(samples, i))
                return i;
    // No sample agrees with all around it: the one that disagrees with the fewest.
    size_t best = 0, fewest = n;
    for (size_t i = 0; i < n; ++i)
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
    if (n < 3)
        return out;
    size_t const from = anchor(samples);
    size_t const before = from, after = n - from - 1;
    auto const forward = [from](size_t k) { return from + 1 + k; };
    auto const backward = [from](size_t k) { return from - 1 - k; };
    // The longer side first: the shorter one then goes on from samples already judged.
    std::vector<size_t> kept{from};
    kept.reserve(std::max(before, after) + 1);
    if (after >= before)
        judge(samples, after, forward, kept, out);
    else
        judge(samples, before, backward, kept, out);
    std::vector<size_t> nearest(kept.begin(), kept.begin() + long(std::min(kept.size(), kSpan + 1)));
    std::reverse(nearest.begin(), nearest.end());
    if (after >= before)
        judge(samples, before, backward, nearest, out);
    else
        judge(samples, after, forward, nearest, out);
    std::sort(out.begin(), out.end());
    return out;
}

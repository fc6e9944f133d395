#include "import/VXOutOfLineRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

constexpr size_t kNone = SIZE_MAX;

// Judges the samples at(k) .. at(count - 1), in that order, going on from the samples kept (the
// nearest last); appends what it keeps to kept and what it leaves out to out. The sample beyond
// the last, where there is one (else kNone), is a reference of the runs that end the samples but
// is not judged: with the last sample kept it tells a run at the end as it does inside, where the
// two agree. With longRuns, once
// it has kept a run of more than kLongestRun samples that starts with one it kept though it
// disagrees with the sample kept before it (a tunnel, a fix held), it stops at the first sample
// that disagrees with the run and returns where (else count): such a run is no reference for the
// samples after it.
template <class At>
size_t judge(Samples const& samples, size_t k, size_t count, At at, size_t beyond, std::vector<size_t>& kept,
             std::vector<size_t>& out, bool longRuns)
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
    // Whether the sample after a run that agrees with the sample kept before it lies in a shorter
    // run, starting after the run's first sample, that is out of line with the sample before it and
    // a sample after it: then it is that shorter run that is wrong (stamps thrown back among the
    // ones before them), not the longer run.
    auto const shorterRunAfter = [&](size_t k, size_t length) {
        if (!samples.inLine(kept.back(), at(k)))
            return false;
        size_t const next = k + length;
        for (size_t from = next; from > k; --from) {
            size_t const a = at(from - 1);
            for (size_t shorter = next - from + 1; shorter < length && from + shorter < count; ++shorter) {
                size_t const b = at(from + shorter);
                if (samples.inLine(a, b) && allOut(from, shorter, a, b))
                    return true;
            }
        }
        return false;
    };
    // Where in kept the run starts that was kept though it disagrees with the sample kept before
    // it; every sample kept since agrees with the one kept before it.
    size_t runFrom = kNone;
    while (k < count) {
        // The last sample kept is a reference of every run that could start here.
        if (!samples.mayBeOutOfLine(at(k), kept.back())) {
            kept.push_back(at(k++));
            continue;
        }
        if (longRuns && runFrom < kept.size() && kept.size() - runFrom > kLongestRun &&
            !samples.inLine(kept.back(), at(k)))
            return k;
        size_t run = 0;
        for (size_t length = 1; length <= kLongestRun && k + length <= count; ++length) {
            // The references: the last sample kept and the sample after the run; at the end, the
            // sample beyond where there is one, else (or where that does not tell) the pair kept
            // nearest the end.
            bool const inner = k + length < count;
            if (inner || beyond != kNone) {
                size_t const a = kept.back(), b = inner ? at(k + length) : beyond;
                if (samples.inLine(a, b) && allOut(k, length, a, b)) {
                    if (!inner || !shorterRunAfter(k, length))
                        run = length;
                    break;
                }
                if (inner)
                    continue;
            }
            if (kept.size() >= 2 && keptSettled()) {
                size_t const a = kept[kept.size() - 2], b = kept.back();
                if (samples.inLine(a, b) && allOut(k, length, a, b))
                    run = length;
            }
            break;
        }
        // Two samples that disagree with each other only: the one out of step with the samples
        // around them goes.
        if (run == 1 && k + 1 < count) {
            size_t const a = kept.back(), x = at(k), y = at(k + 1), c = k + 2 < count ? at(k + 2) : beyond;
            if (c != kNone && samples.inLine(a, x) && samples.inLine(x, c) && samples.inLine(y, c) &&
                !samples.outOfStep(x, y, a, c)) {
                kept.push_back(x);
                out.push_back(y);
                k += 2;
                continue;
            }
        }
        if (run == 0) {
            if (longRuns && !samples.inLine(kept.back(), at(k)))
                runFrom = kept.size();
            kept.push_back(at(k++));
            continue;
        }
        for (size_t end = k + run; k < end; ++k)
            out.push_back(at(k));
    }
    return count;
}

// Where the judging of the stretch after a long run starts, at(from) being the first sample that
// disagrees with the run and last the run's last sample kept: the second sample of the first chain
// of kLongestRun + 2 samples of the stretch's own that each agree with the next, within two spans
// from there, which no run of wrong samples could hold, and whose first sample may be wrong itself
// (a stamp thrown back, that the next one runs on from). The stretch's own samples are those that
// disagree with the run: a sample that agrees with it may be the fix flickering back to it, or a
// next run like it (a second tunnel), and the chain goes on past it. Where the stretch has no such
// chain of its own (a sample or two that disagree with the run, then the run goes on), the second
// sample of the first chain of kLongestRun + 2 of any samples there; else of the longest chain there
// (the first among equals). A few comparisons, as hostile input may make a long run every few
// samples.
template <class At>
size_t stretchAnchor(Samples const& samples, size_t from, size_t count, size_t last, At at)
{
    size_t const end = std::min(count, from + 2 * kSpan);
    size_t previous = kNone, second = kNone, length = 0;
    for (size_t i = from; i < end; ++i) {
        if (samples.inLine(last, at(i)))
            continue;
        if (previous != kNone && samples.inLine(at(previous), at(i))) {
            if (++length == 2)
                second = i;
            if (length == kLongestRun + 2)
                return second;
        } else {
            length = 1;
        }
        previous = i;
    }
    size_t start = from, longest = 1, longestStart = from;
    for (size_t i = from + 1; i < end; ++i) {
        if (!samples.inLine(at(i - 1), at(i)))
            start = i;
        else if (i - start + 1 > longest) {
            longest = i - start + 1;
            longestStart = start;
            if (longest == kLongestRun + 2)
                break;
        }
    }
    return longest > 1 ? longestStart + 1 : longestStart;
}

// Judges the samples at(0) .. at(count - 1) of one side, going on from the samples kept (the
// nearest last), which holds what it keeps up to the end of the first long run it keeps. The
// stretch after a long run is judged from its own anchor on to the end (meeting further long runs
// the same way), then back from that anchor to the long run, whose end ends that judging as the
// ends of the samples do. Each sample is judged once, by loops only.
template <class At>
void judgeSide(Samples const& samples, size_t count, At at, std::vector<size_t>& kept, std::vector<size_t>& out)
{
    std::vector<size_t> stretch, nearest;
    std::vector<size_t>* current = &kept;
    size_t k = 0;
    // A stretch's anchor, its first sample and the long run's last: the samples between are judged
    // back from the anchor once the judging on from it has kept the samples nearest it.
    size_t anchor = count, first = count, longRunLast = kNone;
    for (;;) {
        size_t const longRunEnd = judge(samples, k, count, at, kNone, *current, out, true);
        if (anchor < count) {
            nearest.assign(current->begin(), current->begin() + long(std::min(current->size(), kSpan + 1)));
            std::reverse(nearest.begin(), nearest.end());
            size_t const from = anchor;
            judge(samples, 0, from - first, [&](size_t i) { return at(from - 1 - i); }, longRunLast, nearest, out,
                  false);
        }
        if (longRunEnd == count)
            return;
        first = longRunEnd;
        longRunLast = current->back();
        anchor = stretchAnchor(samples, first, count, longRunLast, at);
        stretch.assign(1, at(anchor));
        current = &stretch;
        k = anchor + 1;
    }
}

// Whether the stamps fall back at s[i] because the device set its clock back: by more than a step
// of the clock and no more than kLongestSetBack, with the stamps on both sides running on, each
// from the one before it, over the time that both sides cover, and after the fall for longer than
// a run. What tells it from a stamp thrown back (alone, or a short run of them) is that the stamps
// after it never leap back onto the time the ride ran on before the fall; from a stamp thrown
// ahead, that no leap leads up to the fall. Such a leap lands at least a step of the ride past the
// stamp on the other side of the fall. After a set-back, the first stamp after the fall that
// reaches the one before it passes it by less than the longest step of the ride around the fall;
// and the stamp after the fall lies less than that past the last stamp before the fall that it is
// in line with.
bool setBackAt(uint32_t const* s, size_t n, size_t i, uint32_t clockStep)
{
    int64_t const step = clockStep, before = s[i - 1], after = s[i], fall = before - after;
    if (fall <= step || fall > VXOutOfLineRuns::Stamps::kLongestSetBack || i + kLongestRun >= n)
        return false;
    auto const fallsAt = [&](size_t j) { return int64_t(s[j - 1]) - int64_t(s[j]) > step; };
    // After the fall: the first stamp in line with the one before it (n if none).
    size_t reach = n;
    for (size_t j = i + 1; j < n && (j <= i + kLongestRun || reach == n); ++j) {
        if (fallsAt(j))
            return false;
        if (reach == n && int64_t(s[j]) + step >= before)
            reach = j;
    }
    // Before the fall: the last stamp that the one after it is in line with (i if none).
    size_t last = i - 1;
    while (last > 0 && int64_t(s[last - 1]) > after + step) {
        if (fallsAt(last))
            return false;
        --last;
    }
    size_t const lastInLine = last > 0 ? last - 1 : i;
    int64_t longest = 0;
    if (lastInLine < i)
        for (size_t j = lastInLine > kLongestRun ? lastInLine - kLongestRun + 1 : 1; j <= lastInLine; ++j)
            longest = std::max(longest, int64_t(s[j]) - int64_t(s[j - 1]));
    for (size_t j = reach + 1; j < n && j <= reach + kLongestRun; ++j)
        longest = std::max(longest, int64_t(s[j]) - int64_t(s[j - 1]));
    if (reach < n && int64_t(s[reach]) - before >= longest)
        return false;
    if (lastInLine < i && after - int64_t(s[lastInLine]) >= longest)
        return false;
    return true;
}

// Gives the stamps from .. to - 1 the time that the stamps before and after them give: what the one
// before holds where the stamps fall there, else a share of the way to the one after.
void fill(std::vector<uint32_t>& s, size_t from, size_t to, uint32_t before, uint32_t after)
{
    for (size_t i = from; i < to; ++i)
        s[i] = after <= before ? before : uint32_t(before + uint64_t(after - before) * (i - from + 1) / (to - from + 1));
}

// Fills each run of up to kLongestRun stamps that lies further than a device sets its clock on the
// same side of the stamps on both sides of it (all before both, or all after both), where those two
// lie no further than that apart. A set-back, or a fall a little further that the stamps go on
// from, is no such run: the stamps after the fall lie near the one after them.
void fillThrownRuns(std::vector<uint32_t>& s)
{
    constexpr int64_t far = VXOutOfLineRuns::Stamps::kLongestSetBack;
    size_t const n = s.size();
    for (size_t j = 1; j + 1 < n; ++j) {
        int64_t const before = s[j - 1];
        bool const back = int64_t(s[j]) + far < before;
        if (!back && int64_t(s[j]) <= before + far)
            continue;
        // The run's latest stamp when thrown back, its earliest when thrown ahead.
        int64_t edge = s[j];
        for (size_t end = j + 1; end < n && end <= j + kLongestRun; ++end) {
            int64_t const after = s[end];
            if (after + far >= before && after <= before + far) {
                if (back ? edge + far < after : edge > after + far) {
                    fill(s, j, end, uint32_t(before), uint32_t(after));
                    j = end - 1;
                }
                break;
            }
            if (back != (after < before))
                break;
            edge = back ? std::max(edge, after) : std::min(edge, after);
        }
    }
}

} // namespace

VXOutOfLineRuns::Stamps::Stamps(uint32_t const* stamps, size_t count, uint32_t clockStep)
    : _stamps(stamps), _count(count), _clockStep(clockStep)
{
    bool falls = false;
    for (size_t i = 1; i < count && !falls; ++i)
        falls = stamps[i] + uint64_t(clockStep) < stamps[i - 1];
    if (falls && clockStep < kLongestSetBack) {
        // A stamp thrown further than a device sets its clock is damage whatever lies beside it:
        // the set-backs are told as if it held the time around it (what it held before a fall), so
        // that it hides none. Those the judging finds thrown further than twice that (lest a fall a
        // little beyond a set-back be taken for one once its first stamps are left out), and short
        // runs thrown to the same side of both the stamps beside them.
        std::vector<uint32_t> filled(stamps, stamps + count);
        std::vector<size_t> const thrown = leftOut(Stamps(stamps, count, 2 * kLongestSetBack));
        for (size_t t = 0; t < thrown.size();) {
            size_t const from = thrown[t];
            size_t to = from + 1;
            while (++t < thrown.size() && thrown[t] == to)
                ++to;
            if (from == 0 && to == count)
                break;
            fill(filled, from, to, from > 0 ? stamps[from - 1] : stamps[to], to < count ? stamps[to] : stamps[from - 1]);
        }
        fillThrownRuns(filled);
        for (size_t i = 1; i < count; ++i)
            if (filled[i] + uint64_t(clockStep) < filled[i - 1] && setBackAt(filled.data(), count, i, clockStep))
                _setBacks.push_back({i, filled[i - 1], filled[i - 1] - filled[i]});
    }
    if (!_setBacks.empty()) {
        // Later stamps on by what the clock was set back before them; the last stamps of the
        // calendar stay the last.
        _unset.resize(count);
        uint64_t by = 0;
        for (size_t i = 0, next = 0; i < count; ++i) {
            if (next < _setBacks.size() && _setBacks[next].at == i)
                by += _setBacks[next++].seconds;
            _unset[i] = uint32_t(std::min<uint64_t>(stamps[i] + by, UINT32_MAX));
        }
        _stamps = _unset.data();
    }
    // The latest stamp before each, and the earliest after it.
    _unordered.assign(count, 0);
    uint64_t latest = 0, earliest = UINT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        _unordered[i] = latest > uint64_t(_stamps[i]) + clockStep;
        latest = std::max<uint64_t>(latest, _stamps[i]);
    }
    for (size_t i = count; i-- > 0;) {
        _unordered[i] |= uint64_t(_stamps[i]) > earliest + clockStep;
        earliest = std::min<uint64_t>(earliest, _stamps[i]);
    }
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

bool VXOutOfLineRuns::Stamps::outOfStep(size_t x, size_t y, size_t a, size_t c) const
{
    // A stamp thrown a few seconds lands close to one of the stamps around: the one whose shorter
    // step to them is the shorter goes (the first met where the two match). Set against the ride's
    // own steps instead, a pause beside the two would decide it.
    size_t const first = std::min(a, c), last = std::max(a, c);
    auto const shortest = [&](size_t i) {
        return std::min(int64_t(_stamps[i]) - int64_t(_stamps[first]), int64_t(_stamps[last]) - int64_t(_stamps[i]));
    };
    return shortest(x) <= shortest(y);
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
        judgeSide(samples, after, forward, kept, out);
    else
        judgeSide(samples, before, backward, kept, out);
    std::vector<size_t> nearest(kept.begin(), kept.begin() + long(std::min(kept.size(), kSpan + 1)));
    std::reverse(nearest.begin(), nearest.end());
    if (after >= before)
        judgeSide(samples, before, backward, nearest, out);
    else
        judgeSide(samples, after, forward, nearest, out);
    std::sort(out.begin(), out.end());
    return out;
}

#include "calculations/VXDerivedChannelKernels.h"

#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>

namespace derivedkernels {

namespace {

constexpr double NA = DBL_MAX;

// A sliding window of (duration, value) entries, oldest first, kept just long enough to cover
// 30 seconds, with running sums.
class SlidingWindow {
public:
    void add(double duration, double value)
    {
        _entries.push_back({duration, value});
        _all += duration;
        if (value != NA) {
            _available += duration;
            _weighted += value * duration;
        }
        while (!_entries.empty() && _all - _entries.front().duration >= 30.0) {
            Entry const& e = _entries.front();
            _all -= e.duration;
            if (e.value != NA) {
                _available -= e.duration;
                _weighted -= e.value * e.duration;
            }
            _entries.pop_front();
        }
    }
    // The time-weighted mean of the available values; NA when their time is almost zero.
    double mean() const { return almostEqual(_available, 0) ? NA : _weighted / _available; }

private:
    struct Entry {
        double duration;
        double value;
    };
    std::deque<Entry> _entries;
    double _all = 0;
    double _available = 0;
    double _weighted = 0;
};

// One smoothing pass with time constant k.
void smoothingPass(double const* time, double* e, size_t n, double k, std::vector<double>& f, std::vector<double>& b)
{
    // A step that is not a number, runs backwards or has no length does not move the filter.
    auto weight = [&](size_t later, size_t earlier) {
        double const dt = time[later] - time[earlier];
        if (!available(time[later]) || !available(time[earlier]) || !std::isfinite(dt) || dt <= 0)
            return 0.0;
        return std::min(dt / k, 1e12);
    };
    double first = NA;
    double last = NA;
    for (size_t i = 0; i < n; ++i) {
        if (available(e[i])) {
            first = e[i];
            break;
        }
    }
    for (size_t i = n; i-- > 0;) {
        if (available(e[i])) {
            last = e[i];
            break;
        }
    }
    f[0] = first;
    double p = first;
    for (size_t i = 1; i < n; ++i) {
        double const a = weight(i, i - 1);
        if (available(e[i])) {
            f[i] = (p + a * e[i]) / (a + 1);
            p = f[i];
        } else {
            f[i] = p;
        }
    }
    b[n - 1] = last;
    p = last;
    for (size_t i = n - 1; i-- > 0;) {
        double const a = weight(i + 1, i);
        if (available(e[i])) {
            b[i] = (p + a * e[i]) / (a + 1);
            p = b[i];
        } else {
            b[i] = p;
        }
    }
    for (size_t i = 0; i < n; ++i)
        e[i] = (f[i] + b[i]) / 2;
}

} // namespace

bool available(double x)
{
    return x != NA && std::isfinite(x);
}

void usableSamples(double const* time, size_t n, std::vector<size_t>& keep)
{
    keep.clear();
    keep.reserve(n);
    double previous = 0;
    for (size_t k = 0; k < n; ++k) {
        double const t = time[k];
        if (!available(t) || t < previous || t - previous > kMaxPlausibleGap)
            continue;
        keep.push_back(k);
        previous = t;
    }
}

void smoothElevation(double const* time, double* e, size_t n, std::function<void(double* values, size_t n)> const& round)
{
    if (n < 3)
        return;
    std::vector<double> f(n);
    std::vector<double> b(n);
    double k = 4;
    for (int pass = 0; pass < 2; ++pass) {
        smoothingPass(time, e, n, k, f, b);
        if (round)
            round(e, n);
        k /= 4;
    }
}

namespace {

// Samples at 1, 2, 3, ... seconds: each covers the second before it, so the window of second t
// is the 30 samples up to it and running sums replace the integrals.
bool everySecondFromOne(double const* time, size_t n)
{
    for (size_t k = 0; k < n; ++k) {
        if (time[k] != static_cast<double>(k + 1))
            return false;
    }
    return n > 0;
}

void rollingPower4EverySecond(double const* power, size_t n, std::vector<double>& outTime, std::vector<double>& outValue)
{
    // A gap row takes the place of a second without a row, so there are at most n + 2 rows.
    outTime.resize(n + 2);
    outValue.resize(n + 2);
    double* OT = outTime.data();
    double* OV = outValue.data();
    size_t rows = 0;
    double S = 0;
    size_t valid = 0;   // available values in the window
    size_t nonZero = 0; // available values other than 0 in the window
    double lastWritten = 0;
    for (size_t k = 0; k < n; ++k) {
        // The value in and the value out are combined first, so the running sum waits on one
        // add per second.
        double const p = power[k];
        bool const in = available(p);
        double const old = k >= 30 ? power[k - 30] : 0.0;
        bool const out = k >= 30 && available(old);
        S += (in ? p : 0.0) - (out ? old : 0.0);
        valid += static_cast<size_t>(in) - static_cast<size_t>(out);
        nonZero += static_cast<size_t>(in && p != 0) - static_cast<size_t>(out && old != 0);
        // Only zeros or nothing in the window: the sum is zero whatever the rounding left.
        if (nonZero == 0) {
            S = 0;
            continue;
        }
        if (std::fabs(S) < DBL_MIN)
            continue;
        double const t = static_cast<double>(k + 1);
        if (t - lastWritten >= 1.01) {
            OT[rows] = t - 1;
            OV[rows] = NA;
            ++rows;
        }
        double const V = static_cast<double>(valid);
        double const average = V >= 27.0 ? S / V : S / std::min(t, 30.0);
        double const a2 = average * average;
        OT[rows] = t;
        OV[rows] = a2 * a2;
        ++rows;
        lastWritten = t;
    }
    double const last = static_cast<double>(n);
    if (rows && last > lastWritten) {
        OT[rows] = last;
        OV[rows] = NA;
        ++rows;
    }
    outTime.resize(rows);
    outValue.resize(rows);
}

} // namespace

void rollingPower4(double const* time, double const* power, size_t n, std::vector<double>& outTime,
                   std::vector<double>& outValue)
{
    outTime.clear();
    outValue.clear();
    if (everySecondFromOne(time, n)) {
        rollingPower4EverySecond(power, n, outTime, outValue);
        return;
    }
    // Scratch kept per thread: a ten-hour ride would otherwise map and fault fresh pages on
    // every call.
    thread_local std::vector<double> ends, rate, validRate, sums, valid;
    if (ends.size() < n) {
        ends.resize(n);
        rate.resize(n);
        validRate.resize(n);
        sums.resize(n);
        valid.resize(n);
    }

    // Interval j runs from ends[j - 1] (0 for the first) to ends[j] and holds rate[j] there;
    // sums[j] and valid[j] are the integrals of power and of time with power up to ends[j].
    double previous = 0, s = 0, v = 0;
    size_t m = 0;
    for (size_t k = 0; k < n; ++k) {
        double const t = time[k];
        if (!available(t) || t < previous || t - previous > kMaxPlausibleGap)
            continue;
        double const p = power[k];
        bool const has = available(p);
        double const length = t - previous;
        double const r = has ? p : 0.0;
        s += r * length;
        v += has ? length : 0.0;
        ends[m] = t;
        rate[m] = r;
        validRate[m] = has ? 1.0 : 0.0;
        sums[m] = s;
        valid[m] = v;
        ++m;
        previous = t;
    }
    if (m == 0)
        return;
    double const* E = ends.data();
    double const* R = rate.data();
    double const* VR = validRate.data();
    double const* PS = sums.data();
    double const* PV = valid.data();

    double const last = E[m - 1];
    size_t const expected = static_cast<size_t>(std::min(last, 4.0 * 1024 * 1024)) + 2;
    outTime.reserve(expected);
    outValue.reserve(expected);

    size_t i = 0;  // first interval whose end is at or after t
    size_t lo = 0; // first interval whose end is at or after t - 30
    double lastWritten = 0;
    for (double t = 1;; t += 1) {
        while (i < m && E[i] < t)
            ++i;
        if (i == m)
            break;
        double const startI = i ? E[i - 1] : 0.0;
        double S = (i ? PS[i - 1] : 0.0) + (t - startI) * R[i];
        double V = (i ? PV[i - 1] : 0.0) + (t - startI) * VR[i];
        double const from = t - 30;
        if (from > 0) {
            while (E[lo] < from)
                ++lo;
            double const startLo = lo ? E[lo - 1] : 0.0;
            S -= (lo ? PS[lo - 1] : 0.0) + (from - startLo) * R[lo];
            V -= (lo ? PV[lo - 1] : 0.0) + (from - startLo) * VR[lo];
        }
        // almostEqual(S, 0), inlined for the hot loop.
        if (std::fabs(S) < DBL_MIN) {
            // A window inside one interval of zero or missing power stays empty up to its end.
            if (from >= startI && R[i] == 0)
                t = std::max(t, std::floor(E[i]));
            continue;
        }
        if (t - lastWritten >= 1.01) {
            outTime.push_back(t - 1);
            outValue.push_back(NA);
        }
        double const W = std::min(t, 30.0);
        double const average = V >= 27.0 - 1e-9 ? S / V : S / W;
        double const a2 = average * average;
        outTime.push_back(t);
        outValue.push_back(a2 * a2);
        lastWritten = t;
    }
    if (!outTime.empty() && last > lastWritten) {
        outTime.push_back(roundToDouble(last, -3));
        outValue.push_back(NA);
    }
}

void rollingGradedPace(double const* time, double const* h, double const* v, size_t n, std::vector<double>& outTime,
                       std::vector<double>& outValue)
{
    outTime.clear();
    outValue.clear();
    outTime.reserve(n);
    outValue.reserve(n);
    std::vector<size_t> keep;
    usableSamples(time, n, keep);

    SlidingWindow grades;
    SlidingWindow paces;
    double P = NA;
    double T = 0;
    for (size_t k : keep) {
        double const tk = time[k];
        double const hk = available(h[k]) ? h[k] : NA;
        double const vk = available(v[k]) ? v[k] : NA;
        double t = std::min(tk, T + 1);
        double A = hk;
        double r = 0;
        // A repeated time stamp has no rise per second.
        if (P != NA && hk != NA && tk > T) {
            r = (hk - P) / (tk - T);
            A = P + r;
        }
        unsigned int steps = 0;
        while (tk >= t) {
            double const dt = t - T;
            T = t;
            double D = NA;
            double g = NA;
            if (vk == NA || hk == NA) {
                if (steps >= 30)
                    t = tk;
            } else {
                D = vk * dt / 3.6;
                if (D >= r) {
                    double const H = std::sqrt(D * D - r * r);
                    if (H >= 0.01 && H > r)
                        g = r / H;
                }
            }
            grades.add(dt, g);
            double const G = grades.mean();
            // A step without length has no speed.
            if (D != NA && G != NA && dt > 0) {
                double const s = D * 60 / dt;
                double const a = (s * 0.19 + s * 0.9 * G) / 0.19;
                double const a2 = a * a;
                paces.add(dt, a2 * a2);
            } else {
                paces.add(dt, NA);
            }
            double value = NA;
            double const mean = paces.mean();
            if (mean != NA && !almostEqual(std::fabs(mean), 0))
                value = std::pow(std::fabs(mean), 0.25);
            outValue.push_back(value);
            outTime.push_back(t);

            if (A != NA && r != 0) {
                if (r > 0 && A + r >= hk)
                    r = hk - A;
                else if (r < 0 && hk >= A + r)
                    r = hk - A;
                A += r;
            }
            if (almostEqual(t, tk))
                break;
            t = std::min(t + 1, tk);
            if (tk - t < 0.001)
                t = tk;
            ++steps;
        }
        P = A;
        T = t;
    }
}

double normalisedPower(double const* power4, size_t n, size_t& count, size_t& nonZero)
{
    // Four independent lanes keep the adds from waiting on each other.
    double sum[4] = {0, 0, 0, 0};
    size_t counted[4] = {0, 0, 0, 0};
    size_t zeros[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        for (int lane = 0; lane < 4; ++lane) {
            double const x = power4[i + lane];
            bool const ok = x != NA && x == x;
            sum[lane] += ok ? x : 0.0;
            counted[lane] += ok;
            zeros[lane] += ok && x == 0.0;
        }
    }
    for (; i < n; ++i) {
        double const x = power4[i];
        bool const ok = x != NA && x == x;
        sum[0] += ok ? x : 0.0;
        counted[0] += ok;
        zeros[0] += ok && x == 0.0;
    }
    count = counted[0] + counted[1] + counted[2] + counted[3];
    nonZero = count - (zeros[0] + zeros[1] + zeros[2] + zeros[3]);
    if (count == 0)
        return NA;
    return std::pow((sum[0] + sum[1] + sum[2] + sum[3]) / static_cast<double>(count), 0.25);
}

} // namespace derivedkernels

/*
 * Cuts workout frames to time windows and derives averages and time steps from them. Channel
 * requests go through sliceChannel to sliceFrame, which reuses slices held by the innermost
 * SliceScope on the calling thread; without a scope each call cuts anew.
 */
#include "calculations/VXCalculationHelpers.h"

#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "workout/VXWorkoutDocument.h"

#include <algorithm>
#include <cmath>

namespace calchelpers {

bool isAvailable(double x)
{
    return x != NA && std::isfinite(x);
}

bool hasWindow(VXWorkoutRangeItem const* range)
{
    return range->from() != NA && range->length() != NA && !almostEqual(range->length(), 0);
}

namespace {

thread_local SliceScope* currentScope = nullptr;

} // namespace

// Scopes nest: the new one starts with no entries and hides the outer one until it is destroyed,
// so scopes must end in reverse order on the thread that made them.
SliceScope::SliceScope() : _outer(currentScope)
{
    currentScope = this;
}

SliceScope::~SliceScope()
{
    currentScope = _outer;
}

Slice sliceFrame(VXDataFrame const* frame, double from, double length)
{
    if (!frame)
        return nullptr;
    SliceScope* scope = currentScope;
    if (scope) {
        // A frame is matched by address and the window by exact values, so frames must stay alive
        // and unchanged while a scope lives.
        for (SliceScope::Entry const& e : scope->_entries) {
            if (e.frame == frame && e.from == from && e.length == length)
                return e.slice;
        }
    }
    Slice slice(frame->sliceOnElapsedTime(kTIME, from, length));
    if (scope)
        scope->_entries.push_back({frame, from, length, slice});
    return slice;
}

Slice sliceChannel(VXWorkoutDocument const& workout, std::string const& channel, double from, double length)
{
    return sliceFrame(workout.findVector(channel), from, length);
}

double averageOver(VXWorkoutDocument const& workout, std::string const& channel, double from, double length)
{
    if (!workout.findVector(channel))
        return 0;
    Slice slice = sliceChannel(workout, channel, from, length);
    return slice ? slice->weightedAverage(channel).value(0) : NA;
}

void timeSteps(VXVector const& time, std::vector<double>& steps)
{
    unsigned int const n = time.length();
    steps.resize(n);
    if (!n)
        return;
    std::vector<double> t(n);
    time.values(0, n, t.data());
    double const before = time.delta(0);
    // Steps run from the latest time seen: a sample that goes back in time (a restarted or
    // damaged recording) adds nothing. A long pause is a step like any other.
    double latest = isAvailable(before) && isAvailable(t[0]) ? t[0] - before : NA;
    // With a latest time of 9, the times 10, 11, 9, 12 give steps 1, 1, 0, 1: the last is measured
    // from 11, not from 9.
    for (unsigned int i = 0; i < n; ++i) {
        if (!isAvailable(t[i])) {
            steps[i] = NA;
            continue;
        }
        if (latest == NA) {
            steps[i] = NA;
            latest = t[i];
            continue;
        }
        double const step = t[i] - latest;
        steps[i] = step > 0 ? step : 0.0;
        latest = std::max(latest, t[i]);
    }
}

double firstAvailable(VXVector const& vector)
{
    return vector.firstV().value(0);
}

double lastAvailable(VXVector const& vector)
{
    return vector.lastV().value(0);
}

} // namespace calchelpers

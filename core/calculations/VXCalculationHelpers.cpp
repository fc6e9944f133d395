#include "calculations/VXCalculationHelpers.h"

#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXNumbers.h"
#include "workout/VXWorkoutDocument.h"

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

std::unique_ptr<VXDataFrame> sliceChannel(VXWorkoutDocument const& workout, std::string const& channel, double from,
                                          double length)
{
    VXDataFrame const* frame = workout.findVector(channel);
    if (!frame)
        return nullptr;
    return std::unique_ptr<VXDataFrame>(frame->sliceOnElapsedTime(kTIME, from, length));
}

double averageOver(VXWorkoutDocument const& workout, std::string const& channel, double from, double length)
{
    if (!workout.findVector(channel))
        return 0;
    std::unique_ptr<VXDataFrame> slice = sliceChannel(workout, channel, from, length);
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
    steps[0] = time.delta(0);
    for (unsigned int i = 1; i < n; ++i)
        steps[i] = isAvailable(t[i]) && isAvailable(t[i - 1]) ? t[i] - t[i - 1] : NA;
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

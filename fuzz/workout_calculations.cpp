// Builds a workout from arbitrary bytes (a sport, then rows of time step, power, heart rate,
// speed, elevation and distance step as 16-bit numbers, with codes for missing values and for
// damaged time stamps) and runs the full calculation update over it: derived channels, peak
// ranges and the metrics of every range must end, and every metric must be a number or not
// available.

#include "TestApp.h"
#include "TestWorkoutDocument.h"
#include "calculations/VXWorkoutCalculations.h"
#include "data/VXDataFrame.h"
#include "vocabulary/VXGlobals.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

double field(uint8_t const* p, double scale)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    if (v == INT16_MIN)
        return DBL_MAX;
    return v * scale;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static TestApp app;
    if (size < 1)
        return 0;
    static char const* const sports[] = {"Road Bike", "Run", "Swim", "Row", "Walk", "Other"};
    TestWorkoutDocument workout;
    workout.setSportType(sports[data[0] % 6]);
    workout.setFtp(data[0] & 0x40 ? 250 : DBL_MAX);
    workout.setThresholdHeartRate(data[0] & 0x80 ? 160 : DBL_MAX);
    workout.setThresholdRunPace(4.66);
    workout.setThresholdSwimPace(2);

    constexpr size_t rowBytes = 12;
    size_t const rows = std::min<size_t>((size - 1) / rowBytes, 4096);
    std::vector<double> time, power, heart, speed, elevation, distance;
    double t = 0, d = 0;
    for (size_t r = 0; r < rows; ++r) {
        uint8_t const* p = data + 1 + r * rowBytes;
        int16_t step;
        std::memcpy(&step, p, sizeof step);
        // Codes for damaged time stamps: missing, and far in the future.
        if (step == INT16_MIN)
            time.push_back(DBL_MAX);
        else if (step == INT16_MAX)
            time.push_back(1e12 + t);
        else
            time.push_back(t += step / 100.0);
        power.push_back(field(p + 2, 1));
        heart.push_back(field(p + 4, 0.01));
        speed.push_back(field(p + 6, 0.01));
        elevation.push_back(field(p + 8, 0.1));
        double const ds = field(p + 10, 0.0001);
        distance.push_back(ds == DBL_MAX ? DBL_MAX : (d += ds));
    }
    auto* frame = new VXDataFrame;
    auto add = [&](std::string const& name, std::vector<double> const& values) {
        auto const n = static_cast<unsigned int>(values.size());
        frame->createVector(name, n, n)->setValues(0, n, values.data());
    };
    add(kTIME, time);
    add(kPOWER, power);
    add(kHEARTRATE, heart);
    add(kSPEED, speed);
    add(kALTITUDE, elevation);
    add(kDISTANCE, distance);
    if (!workout.addFrame(frame))
        delete frame;
    for (unsigned int lap = 0; lap < 4; ++lap)
        workout.addWorkoutRange(new VXWorkoutRangeItem("Lap", workout.uniqueRangeTag(), lap * 60.0, 60, true));

    updateWorkoutCalculations(workout, true);
    quickUpdateWorkoutCalculations(workout);
    for (auto it = workout.beginRange(); it != workout.endRange(); ++it) {
        for (unsigned int m = 0; m < VXWorkoutRangeItem::MetricCount; ++m) {
            double const v = (*it)->metric(static_cast<VXWorkoutRangeItem::Metric>(m));
            if (!(v == DBL_MAX || std::isfinite(v)))
                std::fprintf(stderr, "range %s metric %u is %g\n", (*it)->tag().c_str(), m, v);
            check(v == DBL_MAX || std::isfinite(v));
        }
    }
    return 0;
}

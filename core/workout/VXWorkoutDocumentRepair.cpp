// Repair of the sample channels of imported files and of native files of early builds.

#include "workout/VXWorkoutDocument.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

// Marks a missing sample. It is an ordinary finite double, so it must be tested for before any
// arithmetic or it would enter the sums as a huge number.
constexpr double NA = DBL_MAX;

// Reading past the end gives a missing sample, so a channel shorter than the time channel can be
// walked by the time channel's index.
double sample(std::vector<double> const& values, size_t i)
{
    return i < values.size() ? values[i] : NA;
}

// Replaces a vector's samples with the given ones, lengthening or shortening it.
void store(VXVector* vector, std::vector<double> const& values)
{
    auto const n = static_cast<unsigned int>(values.size());
    vector->setLength(n);
    if (n)
        vector->setValues(0, n, values.data());
}

} // namespace

// The steps build on each other: the distance made in step 1 is smoothed in step 2, which step 3
// may turn into speed, and step 4 checks the results along with the other channels. Returns true
// when something was changed.
bool VXWorkoutDocument::fixSensorData()
{
    bool changed = false;

    // 1. Distance from speed.
    VXDataFrame* frame = _frames.findVector(kDISTANCE);
    VXVector* timeV = nullptr;
    VXVector* distanceV = nullptr;
    VXVector* speedV = nullptr;
    if (frame) {
        // Time and speed come from the frame that holds the distance, so one index means the same
        // sample in the three vectors.
        distanceV = frame->vectorByName(kDISTANCE);
        timeV = frame->vectorByName(kTIME);
        speedV = frame->vectorByName(kSPEED);
    } else if ((frame = _frames.findVector(kSPEED))) {
        timeV = frame->vectorByName(kTIME);
        speedV = frame->vectorByName(kSPEED);
        if (timeV && speedV) {
            std::vector<double> const time = timeV->values();
            std::vector<double> const speed = speedV->values();
            std::vector<double> distance;
            distance.reserve(time.size());
            double total = 0;
            for (size_t i = 0; i < time.size(); ++i) {
                // The first step is counted from time 0. Speed is per hour and time in seconds,
                // hence the 3600: a speed of 36 over 10 seconds adds 36 * 10 / 3600 = 0.1.
                double const previous = i == 0 ? 0 : time[i - 1];
                double const step = time[i] == NA || previous == NA ? NA : time[i] - previous;
                double const v = sample(speed, i);
                if (v != NA && step != NA)
                    total += v * step / 3600.0;
                // Pushed even when speed or time is missing, repeating the total so far, so the
                // distance keeps one value per time sample.
                distance.push_back(total);
            }
            std::lock_guard<std::mutex> lock(_contentMutex);
            distanceV = frame->createVector(kDISTANCE, static_cast<unsigned int>(time.size()), 0);
            if (distanceV)
                store(distanceV, distance);
            changed = true;
        }
    }

    // 2. A distance that never goes back and never jumps faster than 150 km/h.
    if (timeV && distanceV && timeV->length() && distanceV->length()) {
        std::vector<double> const time = timeV->values();
        std::vector<double> distance = distanceV->values();
        // The shift gathers the corrections and is added to later samples, so a device counter
        // that restarts stays repaired. After a sample at 10.0, a 0.5 is raised by 9.5 to 10.0,
        // and a following 0.6 becomes 10.1.
        double shift = 0, lastDistance = 0, lastTime = 0, lastStep = 0;
        bool moved = false;
        for (size_t i = 0; i < time.size() && i < distance.size(); ++i) {
            double const t = time[i];
            if (t == NA)
                continue;
            if (distance[i] == NA) {
                // A gap is filled with the last corrected distance, as if no ground was covered.
                distance[i] = lastDistance;
                lastTime = t;
                moved = true;
            } else if (t > lastTime) {
                double d = distance[i] + shift;
                double adjustment = 0;
                // A sample holds its record's values up to the next record, so with uneven
                // steps a distance can show one step late: a step is too fast only when it is
                // so over its own time and over the step before too.
                double const span = std::max(t - lastTime, lastStep);
                // A step back is lifted to the last distance. A step forward is measured over the
                // longer span: 0.1 km in 1 second after a step of 10 seconds counts as 36 km/h,
                // not 360, and is kept.
                if (d < lastDistance) {
                    adjustment = lastDistance - d;
                } else if ((d - lastDistance) / span * 3600.0 > 150.0) {
                    // A jump before any distance was covered is taken as a starting offset and
                    // removed whole: a first value of 500 becomes 0 and a later 500.1 reads 0.1.
                    // Later jumps are cut to what 150 km/h allows, which is 0.25 km for a span of
                    // 6 seconds.
                    if (lastDistance == 0 && shift == 0)
                        adjustment = -d;
                    else
                        adjustment = lastDistance + 150.0 * span / 3600.0 - d;
                }
                if (adjustment != 0) {
                    d += adjustment;
                    shift += adjustment;
                }
                // Compares with the stored value rather than testing the adjustment, because a
                // sample can move through the earlier shift alone.
                if (distance[i] != d) {
                    distance[i] = d;
                    moved = true;
                }
                lastStep = t - lastTime;
                lastTime = t;
                lastDistance = d;
            }
        }
        if (moved) {
            distanceV->setValues(0, static_cast<unsigned int>(distance.size()), distance.data());
            changed = true;
        }
    }

    // 3. Speed from distance, when it is missing or mostly stuck at its limit.
    if (timeV && distanceV && timeV->length()) {
        bool rebuild = !speedV;
        // The length test also keeps the share below from dividing by zero.
        if (speedV && speedV->length()) {
            // The corrected form of an absurdly high speed serves as the limit to compare the
            // samples with.
            double const limit = fixChannelValue(kSPEED, 1e10);
            std::vector<double> const speed = speedV->values();
            size_t stuck = 0;
            for (double v : speed)
                stuck += almostEqual(v, limit);
            // More than half must be stuck: 6 of 10 samples trigger a rebuild, 5 do not.
            rebuild = double(stuck) / speed.size() > 0.5;
        }
        if (rebuild) {
            std::vector<double> const time = timeV->values();
            std::vector<double> const distance = distanceV->values();
            std::vector<double> speed;
            speed.reserve(time.size());
            double previousDistance = 0, previousTime = 0;
            for (size_t i = 0; i < time.size(); ++i) {
                double const d = sample(distance, i);
                double const t = time[i];
                // Equal times would divide by zero. The previous values are taken over even when
                // missing, so one missing distance leaves two speeds missing: its own and the
                // next.
                if (d == NA || previousDistance == NA || t == NA || previousTime == NA || almostEqual(t, previousTime))
                    speed.push_back(NA);
                else
                    speed.push_back((d - previousDistance) / (t - previousTime) * 3600.0);
                previousDistance = d;
                previousTime = t;
            }
            if (!speedV) {
                std::lock_guard<std::mutex> lock(_contentMutex);
                // The new channel goes into the frame that holds the distance, whose time channel
                // the speeds were computed from.
                VXDataFrame* distanceFrame = _frames.findVector(kDISTANCE);
                speedV = distanceFrame ? distanceFrame->createVector(kSPEED, static_cast<unsigned int>(time.size()), 0)
                                       : nullptr;
            }
            if (speedV)
                store(speedV, speed);
            changed = true;
        }
    }

    // 4. Values outside their channel's range dropped; channels that hold only zeros and frames
    // left without samples removed. The time channel is never removed: its frame needs it.
    std::lock_guard<std::mutex> lock(_contentMutex);
    for (auto it = _frames.begin(); it != _frames.end();) {
        VXDataFrame* f = *it;
        for (auto v = f->beginVector(); v != f->endVector();) {
            VXVector* vector = v->second;
            // Channels without numbers are neither checked nor removed.
            if (!vector->hasNumbers()) {
                ++v;
                continue;
            }
            VXValidateChannel const* row = validateChannelRow(v->first);
            std::vector<double> values = vector->values();
            bool dropped = false, any = false;
            double low = 0, high = 0;
            for (double& x : values) {
                if (x == NA)
                    continue;
                // A value counts as out of range when fixChannelValue would alter it. It becomes a
                // missing sample instead of being clamped, so no invented reading stays in the
                // channel.
                if (fixChannelValue(row, x) != x) {
                    x = NA;
                    dropped = true;
                    continue;
                }
                // The first kept value seeds both bounds; dropped and missing samples do not take
                // part.
                low = any ? std::min(low, x) : x;
                high = any ? std::max(high, x) : x;
                any = true;
            }
            if (dropped) {
                vector->setValues(0, static_cast<unsigned int>(values.size()), values.data());
                changed = true;
            }
            // A channel whose samples are all missing has no bounds and stays; the test needs at
            // least one kept value.
            if (any && low == 0 && high == 0 && v->first != kTIME) {
                // The iterator moves on before the deletion, so the loop does not continue from
                // the removed entry.
                v = std::next(v);
                f->deleteVector(std::prev(v));
                changed = true;
                continue;
            }
            ++v;
        }
        // A time channel alone describes nothing, so its frame goes as an empty one does.
        if (f->count() == 0 || (f->count() == 1 && f->vectorByName(kTIME))) {
            // The postfix increment steps to the next frame before the old one is deleted.
            _frames.deleteFrame(it++);
            changed = true;
        } else {
            ++it;
        }
    }
    return changed;
}

#include "data/VXMeanMaxEntries.h"

#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cmath>

unsigned int const VXMeanMaxEntries::otherDurations[22] = {
    5, 10, 20, 30, 40, 50, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 900, 1200, 1800, 2400, 2700, 3600,
};

double const VXMeanMaxEntries::otherDistances[11] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 40, 50, 100};

namespace {

void replaceEntries(std::vector<VXMeanMaxEntry>& entries, std::vector<double>& targets)
{
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    entries.clear();
    entries.reserve(targets.size());
    for (double const target : targets)
        entries.emplace_back(target);
}

} // namespace

void VXMeanMaxEntries::setMaxDuration(double maxDuration)
{
    std::vector<double> targets;
    // Durations end where whole seconds leave the unsigned range (k near 455), so the loop
    // ends for any maximum and no rounded value wraps around.
    for (int k = 0;; ++k) {
        double const power = std::pow(1.05, k);
        if (!(power < 4294967295.0))
            break;
        unsigned int const d = roundToUnsigned(power);
        if (!(maxDuration >= d))
            break;
        targets.push_back(d);
    }
    targets.insert(targets.end(), std::begin(otherDurations), std::end(otherDurations));
    replaceEntries(entries, targets);
}

void VXMeanMaxEntries::setMaxDistance(double maxDistance)
{
    std::vector<double> targets;
    // The limit keeps an enormous maximum from filling memory: 1.05^600 is about 5e12.
    for (int k = 0; k < 600; ++k) {
        double const a = roundToDouble(std::pow(1.05, k), -3);
        if (!(a <= 100.0 * maxDistance))
            break;
        targets.push_back(roundToDouble(a / 100.0, -2));
    }
    targets.insert(targets.end(), std::begin(otherDistances), std::end(otherDistances));
    replaceEntries(entries, targets);
}

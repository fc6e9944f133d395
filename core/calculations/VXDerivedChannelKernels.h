#pragma once

#include <cstddef>
#include <functional>
#include <vector>

// The sample kernels behind the derived channels, over plain arrays. A value is not available
// when it is the largest finite double or not finite.
namespace derivedkernels {

// A time stamp further than this past the one before it is taken as damaged (a paused ride lasts
// hours, not days), as is one that is not available or runs backwards; such samples are left out
// so that the one-second walks stay bounded.
constexpr double kMaxPlausibleGap = 24.0 * 60.0 * 60.0;

bool available(double x);

// Indexes of the samples whose time stamps are usable: available, not before the previous usable
// one (the first is compared with 0) and not implausibly far past it.
void usableSamples(double const* time, size_t n, std::vector<size_t>& keep);

// Two forward-backward smoothing passes (time constants 4 s, then 1 s) of e in place. round is
// applied to the whole array after each pass (the channel's storage resolution).
void smoothElevation(double const* time, double* e, size_t n, std::function<void(double* values, size_t n)> const& round);

// The 30-second rolling average of power on a grid of whole seconds, to the fourth power, with
// not-available gap rows and a closing row; prefix sums make each second O(1).
void rollingPower4(double const* time, double const* power, size_t n, std::vector<double>& outTime,
                   std::vector<double>& outValue);

// The 30-second rolling quartic mean of grade-adjusted speed (m/min) in steps of at most a
// second; h is the smoothed elevation, v the speed in km/h.
void rollingGradedPace(double const* time, double const* h, double const* v, size_t n, std::vector<double>& outTime,
                       std::vector<double>& outValue);

// Normalised power from fourth powers: the fourth root of their mean over the available values.
// count gets the number of available values, nonZero those not exactly 0. NA when none is there.
double normalisedPower(double const* power4, size_t n, size_t& count, size_t& nonZero);

} // namespace derivedkernels

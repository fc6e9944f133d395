#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The arithmetic of axis ticks, shared by the axes' layouts: round steps for value axes,
// seconds-friendly steps for linear x axes, and the tick values themselves. Every list of
// ticks has a bounded length, whatever the range.
class VXAxisTicks {
public:
    // A pixel position as float; positions beyond the float range saturate to infinity.
    static float toPixel(double position);

    // No more ticks than this on any axis.
    static constexpr size_t maxTicks = 1000;

    // The step of a value axis of this height: 1, 2 or 5 times a power of ten, never finer than
    // 10^rounding. The not-available value when fewer than two lines of labels fit.
    static double valueStep(double range, double height, double lineHeight, int rounding);

    // The first entry of the seconds-friendly table (1 s to one day) not below rawStep; 0 when
    // none is large enough.
    static double timeStep(double rawStep);

    // minimum, minimum + step, ... up to maximum, each step rounded to six decimals so that no
    // drift accumulates. Ends when a step no longer advances.
    static std::vector<double> valueTicks(double minimum, double maximum, double step);

    // The multiples of step from the first at or above minimum up to maximum.
    static std::vector<double> multipleTicks(double minimum, double maximum, double step);

    // A label as the units format it, without the zeros that end its decimals and without the
    // decimal point when none remain: "12,50" -> "12,5" where the point is a comma. The calling
    // thread's locale gives the point, so a thousands separator ("1.000" in German) stays.
    static std::string trimDecimalZeros(std::string const& label);

    // Durations in seconds for logarithmic duration axes, densest first; each table ends with
    // the not-available value.
    static double const durationTable1[];
    static double const durationTable2[];
    static double const durationTable3[];
};

#pragma once

#include "vocabulary/VXUnits.h"

// A pace in decimal minutes per distance, shown as minutes and seconds ("5:30"). Paces of 300
// minutes and more are not shown. Rounding works in seconds.
class VXPaceUnits : public VXUnits {
public:
    VXPaceUnits(std::string const& tag, std::string const& name, double scaleFactor);
    ~VXPaceUnits() override;

    std::string format(double x, int rounding) const override;
    // Reads "m:ss[.s]" (any number of minutes below 300) or decimal minutes; not available for
    // anything else.
    double unformat(std::string text) const override;
    double roundUp(double x) const override;
    double roundDown(double x) const override;
    double roundNearest(double x) const override;

    // The longest pace a tick label can show, in shown minutes.
    static double longestShown();
};

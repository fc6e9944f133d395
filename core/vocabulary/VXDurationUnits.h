#pragma once

#include "vocabulary/VXUnits.h"

// A duration in seconds, shown by tag: "HHMMSS" as a clock (1:02:05), "HMSLONG" in words
// (1 hour 2 minutes 5) and "HMSSHORT" compact (1h2m5s). Each form reads back what it shows.
class VXDurationUnits : public VXUnits {
public:
    VXDurationUnits(std::string const& tag, std::string const& name, int rounding);
    ~VXDurationUnits() override;

    std::string format(double x, int rounding) const override;
    // Clock form: "h:mm:ss[.s]", "h:mm", or one number (hours below 10, minutes up to 300,
    // seconds above), with an optional leading minus for the forms with colons. Long and short
    // forms: the texts they show ("1 hour 2 minutes 5", "1h2m5s"). Not available for anything
    // else, the empty text included.
    double unformat(std::string text) const override;

    // The clock text carries no name: it reads as a duration on its own.
    std::string scaleAndFormatWithUnits(double x, int rounding) const override;

private:
    double unformatClock(std::string plain) const;
    double unformatWords(std::string const& plain, bool longForm) const;
};

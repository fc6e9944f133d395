#pragma once

#include "vocabulary/VXUnits.h"

// Values that are dates: a day serial (0 = 1901-01-01) with an optional time of day as its
// fraction. The tag picks the form: "DATE" shows the date itself; "WEEK", "MONTH" and "YEAR"
// scale the serial to a continuous week, month or year number and show the date, month or year
// that such a number stands for. Any other tag scales to not available and shows nothing.
class VXDateUnits : public VXUnits {
public:
    VXDateUnits(std::string const& tag, std::string const& name);
    ~VXDateUnits() override;

    double scale(double x) const override;
    double unscale(double x) const override;
    std::string format(double x, int rounding) const override;
    // A number in the unit's terms (for "YEAR" the year shown, 1901 ... 2099), else a date the
    // application's date reader finds in the text; not available for anything else.
    double unformat(std::string text) const override;

    // Where weeks begin (0 = Sunday ... 6 = Saturday) is asked anew on every week conversion.
    // The home document installs the source that reads its setting; without a source, or when
    // the source answers above 6, weeks begin on Sunday. Any thread may install or read it.
    using WeekStartSource = unsigned int (*)();
    static void setWeekStartSource(WeekStartSource source);
    static unsigned int weekStart();
};

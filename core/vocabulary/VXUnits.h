#pragma once

#include "runtime/VXObject.h"

#include <climits>
#include <string>
#include <string_view>

// A unit of measure: converts a value kept in its base unit into the unit shown to the user
// (shown = stored × scale factor) and back, rounds it to a power of ten and writes it as text in
// the process locale. Units never change after construction, so one object may be used by any
// number of threads at once.
//
// The int argument of the formatting operations is a rounding exponent; kUnitsRounding (the
// largest int) stands for the unit's own. Exponents are clamped to -7 ... 7.
class VXUnits : public VXObject {
public:
    static constexpr int kUnitsRounding = INT_MAX;

    VXUnits();
    VXUnits(std::string const& tag, int rounding, std::string const& name, double scaleFactor);
    VXUnits(VXUnits const& other);
    VXUnits& operator=(VXUnits const& other);
    ~VXUnits() override;

    virtual double scale(double x) const;
    virtual double unscale(double x) const;
    virtual std::string format(double x, int rounding) const;
    // The number in the text, in the shown unit. Not available for "--", for the empty text and
    // for text that is not a number in the locale's form (optionally followed by the unit's name).
    virtual double unformat(std::string text) const;
    virtual std::string scaleAndFormat(double x, int rounding) const;
    virtual double unformatAndUnscale(std::string const& text) const;
    virtual std::string formatWithUnits(double x, int rounding) const;
    virtual std::string scaleAndFormatWithUnits(double x, int rounding) const;
    virtual double roundUp(double x) const;
    virtual double roundDown(double x) const;
    virtual double roundNearest(double x) const;
    // The largest and smallest value the unit can hold; not available when unbounded.
    virtual double ceiling() const;
    virtual double floor() const;

    std::string const& name() const { return _name; }
    int rounding() const { return _rounding; }
    double scaleFactor() const { return _scaleFactor; }

    // The rounding argument resolved against the unit's own exponent and clamped to -7 ... 7.
    int effectiveRounding(int rounding) const;

    // Reads a decimal number written in the calling thread's numeric locale: optional sign,
    // digits grouped with the locale's thousands separator, the locale's decimal point, an
    // optional exponent; blanks around it are allowed. False (value untouched) for anything else.
    static bool parseLocaleNumber(std::string_view text, double& value);

protected:
    // The text without white space at its ends and without a trailing unit name (compared
    // without regard to case) and the blank or thin space before it, as formatWithUnits writes it.
    std::string withoutName(std::string const& text) const;

private:
    std::string _name;
    double _scaleFactor = 1.0;
    int _rounding = -7;
};

// The unit of every lookup that finds nothing: tag "NONE", empty name, rounding exponent -7.
// It belongs to no registry.
extern VXUnits const nullUnits;

// Text helpers shared by the unit classes.
namespace vxunits {
// The not-available value of numeric data (the largest finite double).
inline constexpr double kNA = 1.7976931348623157e308;
// 10^n for any n (exact from a table for -7 ... 7).
double power10(int n);
// Number, thin space, name; the number alone when the name is empty.
std::string withName(std::string const& number, std::string const& name);
// "%'.*f" of x with -r decimals for r <= 0; rounded to 10^r with no decimals for r > 0; trimmed.
std::string formatGrouped(double x, int r);
} // namespace vxunits

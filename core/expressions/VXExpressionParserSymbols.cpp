/*
 * Turns a bare name in an expression into a new frame the caller owns: a one-element constant with
 * its unit tag, or, for "x", a series of points running from minX to maxX. Names match in any
 * case. An unknown name sets errorText and gives null.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "runtime/VXDate.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

#include <cmath>
#include <vector>

namespace {

// The axis holds about 500 points between its ends; far more can only come from a step that
// rounding has made useless.
constexpr unsigned int maximumAxisPoints = 4096;

VXDataFrame* constant(double value, std::string const& units)
{
    auto* frame = new VXDataFrame(value);
    frame->createStringVector("unitsy", 1, 0)->add(units);
    return frame;
}

} // namespace

VXDataFrame* VXExpressionParser::symbol(std::string const& name)
{
    std::string const key = lowercase(name);
    if (key == "pi")
        return constant(3.141592653589793, uNONE);
    if (key == "g")
        return constant(9.80665, uMETERSPERSECOND);
    if (key == "e")
        return constant(2.718281828459045, uNONE);
    if (key == "na")
        return constant(VXVector::notAvailable, uNONE);
    if (key == "today")
        return constant(VXDate::currentDate().serial(), uDATE);
    if (key == "x")
        return generatedAxis();
    errorText = stringFormat(translate("Unknown symbol '%s'."), name.c_str());
    return nullptr;
}

VXDataFrame* VXExpressionParser::generatedAxis() const
{
    auto* frame = new VXDataFrame();
    // An inverted or unset range gives an empty "y"; the lines after the branch still add "x" and
    // both units.
    if (maxX < minX || minX == VXVector::notAvailable) {
        frame->addVector("y", VXVector());
    } else {
        std::vector<double> points;
        points.reserve(500);
        double const step = prettyRound((maxX - minX) / 500);
        // The first multiple of step not below minX. With a step of 2 over 3 to 1003 it is 4, so 3
        // goes in front and 4, 6 ... 1002 follow.
        double const first = roundUpToDouble(minX / step) * step;
        if (!almostEqual(first, minX))
            points.push_back(minX);
        // A step that is not a positive number never moves; NaN comparisons end the loop too.
        if (step > 0 && std::isfinite(step)) {
            for (unsigned int i = 0; i < maximumAxisPoints; ++i) {
                // Computed from the index, so rounding errors do not add up along the axis.
                double const v = first + i * step;
                // Strictly below maxX, which is appended once after the loop.
                if (!(v < maxX))
                    break;
                points.push_back(v);
            }
        }
        points.push_back(maxX);
        auto const n = static_cast<unsigned int>(points.size());
        VXVector* y = frame->createVector("y", n, 0);
        y->setLength(n);
        y->setValues(0, n, points.data());
    }
    frame->addVector("x", frame->vectorByName("y")->copyV(0, 0xFFFFFFFFu));
    frame->createStringVector("unitsx", 1, 0)->add(uNONE);
    frame->createStringVector("unitsy", 1, 0)->add(uNONE);
    return frame;
}

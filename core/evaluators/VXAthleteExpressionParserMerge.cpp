// Pairing of two operands on the date axis: whole-day values meet every timed value of their day.
#include "evaluators/VXAthleteExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A null frame, a missing "x", or a units column without exactly one entry gives false, so merge
// can pass its arguments unchecked and dereference "x" once both sides have passed.
bool isDateAxis(VXDataFrame const* frame)
{
    VXVector const* units = frame ? frame->vectorByName("unitsx") : nullptr;
    return frame && frame->vectorByName("x") && units && units->length() == 1 && units->stringValue(0) == uDATE;
}

bool isWholeDay(double v)
{
    return almostEqual(v, roundToDouble(v, 0));
}

void append(VXVector& target, VXVector const& source, unsigned int i)
{
    // The target's type decides which value is read. merge creates each target with the type of
    // its source, so text and numbers are not converted into each other here.
    if (target.hasStrings())
        target.add(source.stringValue(i));
    else
        target.add(source.value(i));
}

} // namespace

VXDataFrame* VXAthleteExpressionParser::merge(VXDataFrame const* left, VXDataFrame const* right)
{
    if (!isDateAxis(left) || !isDateAxis(right))
        return VXExpressionParser::merge(left, right);

    VXVector const* leftY = left->vectorByName("y");
    VXVector const* rightY = right->vectorByName("y");
    // Without values on either side there is nothing to pair.
    if (!leftY || !rightY)
        return new VXDataFrame();

    VXVector const& leftX = *left->vectorByName("x");
    VXVector const& rightX = *right->vectorByName("x");
    unsigned int const room = std::max(leftY->length(), rightY->length());
    auto result = std::make_unique<VXDataFrame>();
    VXVector* y1 = leftY->hasStrings() ? result->createStringVector("y1", room, 0) : result->createVector("y1", room, 0);
    VXVector* y2 =
        rightY->hasStrings() ? result->createStringVector("y2", room, 0) : result->createVector("y2", room, 0);
    VXVector* x = result->createVector("x", room, 0);

    std::vector<double> const ax = leftX.values();
    std::vector<double> const bx = rightX.values();
    auto pair = [&](unsigned int i, unsigned int j, double v) {
        // Dropping the whole row when either value is not available keeps y1, y2 and x at the same
        // length.
        if (leftY->isNA(i) || rightY->isNA(j))
            return;
        append(*y1, *leftY, i);
        append(*y2, *rightY, j);
        x->add(v);
    };
    auto dayOf = [](double v) { return roundDownToUnsigned(v); };

    size_t i = 0, j = 0;
    // Both axes must ascend: the loop only moves forward, and a row once passed is not visited
    // again.
    while (i < ax.size() && j < bx.size()) {
        double const a = ax[i];
        double const b = bx[j];
        // Equal timed rows pair one to one. The limit of 1e-5 is in days, about 0.86 seconds, and
        // leaves midnight values to the whole-day handling below, where one row can meet several.
        if (a == b && std::fabs(a - std::round(a)) >= 1e-5) {
            pair(i, j, a);
            ++i;
            ++j;
            continue;
        }
        if (dayOf(a) != dayOf(b)) {
            if (b > a)
                ++i;
            else
                ++j;
            continue;
        }
        bool const wholeA = isWholeDay(a);
        bool const wholeB = isWholeDay(b);
        if (wholeA && wholeB) {
            pair(i, j, a);
            // A workout at midnight also reads as a whole day: only the side whose next row is
            // still on this day moves on, so every row of the day meets the other side's value.
            unsigned int const day = dayOf(a);
            // With 100 and 100.5 on the left and 100 alone on the right, only the left side moves
            // on, so the rows at 100 and 100.5 both carry the right side's value.
            bool const nextA = i + 1 < ax.size() && dayOf(ax[i + 1]) == day;
            bool const nextB = j + 1 < bx.size() && dayOf(bx[j + 1]) == day;
            if (nextA == nextB) {
                ++i;
                ++j;
            } else if (nextA) {
                ++i;
            } else {
                ++j;
            }
        } else if (wholeA) {
            // The whole-day row stays in place while the timed side advances, and the result takes
            // the timed position: 100 against 100.3 and 100.7 gives rows at 100.3 and 100.7.
            pair(i, j, b);
            ++j;
        } else {
            pair(i, j, a);
            ++i;
        }
    }
    return result.release();
}

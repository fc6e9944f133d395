/*
 * Selects between a true and a false value under a condition, in one of three ways. A single
 * condition value without an x axis picks a whole frame; a longer one without an axis picks
 * element by element; a condition with an axis picks samples whose x values match its own. The
 * condition is first reduced to true, false or not available, then units and sizes are checked,
 * and only then is the result filled. The two-argument form supplies a not-available false value
 * and runs through the same code.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"
#include "vocabulary/VXGlobals.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace exprops;
using exprkernels::kNA;

namespace {

constexpr double maximumSelectedTextBytes = 64.0 * 1024 * 1024;

// Not available is zero, so it is also what a freshly sized vector of conditions holds.
enum Condition : uint8_t { conditionNA, conditionFalse, conditionTrue };

// Not available, zero (almost equal to 0) or anything else; a text that is not "--" reads as
// the not-available number, which is not zero, so it counts as true.
std::vector<Condition> conditionsOf(VXVector const& y)
{
    std::vector<Condition> out(y.length());
    if (y.hasStrings()) {
        std::vector<std::string> const texts = textsOf(y);
        for (size_t i = 0; i < texts.size(); ++i)
            out[i] = texts[i] == "--" ? conditionNA : conditionTrue;
    } else {
        std::vector<double> const values = numbersOf(y);
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = values[i] == kNA ? conditionNA
                                      : (exprkernels::almostZero(values[i]) ? conditionFalse : conditionTrue);
    }
    return out;
}

// The tag of a unit vector as "if" reads it: element 0, whatever the length.
std::string tag0(VXVector const* units)
{
    return units->stringValue(0);
}

// Missing on one side only, or different tags.
bool strictMismatch(VXVector const* a, VXVector const* b)
{
    // Compares presence first, so that tag0 is never called on a null vector; two missing vectors
    // count as a match.
    if (!a != !b)
        return true;
    return a && tag0(a) != tag0(b);
}

double at(std::vector<double> const& values, size_t i)
{
    // An axis vector may be shorter than the values it goes with; positions past its end read as
    // not available instead of running off the vector.
    return i < values.size() ? values[i] : kNA;
}

std::string textAt(std::vector<std::string> const& texts, size_t i)
{
    return i < texts.size() ? texts[i] : std::string("--");
}

void copyAll(VXDataFrame* R, VXDataFrame const* from)
{
    for (auto it = from->beginVector(); it != from->endVector(); ++it)
        put(R, it->first, copyOf(*it->second));
}

// One side of an axis-wise selection: its axis and values, and a cursor that only moves on.
struct Side {
    VXVector const* y;
    // Null when the side has no axis of its own; its single value is then used at every position
    // of the condition's axis.
    VXVector const* units;
    Scratch axis;
    Scratch numbers;
    std::vector<std::string> texts;
    // Index of the first axis element not yet passed. It never goes back, so matching takes one
    // pass but relies on both axes ascending.
    size_t cursor = 0;
};

} // namespace

// The operands are only read and the result holds copies, so the caller owns the returned frame
// independently of them. Failures after R is allocated must delete it, which the fail helper does
// together with setting errorText.
VXDataFrame* VXExpressionParser::iffn3(VXDataFrame const* condition, VXDataFrame const* whenTrue,
                                       VXDataFrame const* whenFalse)
{
    VXVector const* Py = vectorOf(condition, "y");
    VXVector const* Px = vectorOf(condition, "x");
    VXVector const* Pux = vectorOf(condition, "unitsx");
    VXVector const* Ty = vectorOf(whenTrue, "y");
    VXVector const* Tuy = vectorOf(whenTrue, "unitsy");
    VXVector const* Tx = vectorOf(whenTrue, "x");
    VXVector const* Tux = vectorOf(whenTrue, "unitsx");
    VXVector const* Fy = vectorOf(whenFalse, "y");
    VXVector const* Fuy = vectorOf(whenFalse, "unitsy");
    VXVector const* Fx = vectorOf(whenFalse, "x");
    VXVector const* Fux = vectorOf(whenFalse, "unitsx");

    if (!Py || !Ty || !Fy)
        return nullptr;

    auto* R = new VXDataFrame;
    auto fail = [&](char const* message) -> VXDataFrame* {
        errorText = message;
        delete R;
        return nullptr;
    };

    // Validation takes the shape and units of the true side and leaves before any size or unit
    // comparison, since its operands may have no elements.
    if (validateMode) {
        put(R, "y", VXVector());
        if (Tuy)
            put(R, "unitsy", copyOf(*Tuy));
        if (Tx)
            put(R, "x", VXVector());
        if (Tux)
            put(R, "unitsx", copyOf(*Tux));
        return R;
    }

    size_t const n = Py->length();
    if (!Px && n == 1) {
        // The one condition value picks a whole value.
        Condition const c = conditionsOf(*Py)[0];
        // A condition that is not available keeps the false side's vector names and lengths but
        // makes every element not available.
        if (c == conditionNA) {
            for (auto it = whenFalse->beginVector(); it != whenFalse->endVector(); ++it)
                put(R, it->first, VXVector::repV(it->second->length(), kNA));
        } else {
            copyAll(R, c == conditionTrue ? whenTrue : whenFalse);
        }
        return R;
    }

    std::vector<Condition> const conditions = conditionsOf(*Py);

    if (!Px) {
        size_t const nt = Ty->length();
        size_t const nf = Fy->length();
        // A side of length 1 is repeated for every condition. With 4 conditions, lengths 1 and 4
        // are accepted and 3 is refused.
        if ((nt != 1 && nt != n) || (nf != 1 && nf != n))
            return fail("Mismatched sizes.");
        // Tags must be identical here, whereas the axis-wise branch below lets uNONE pair with any
        // tag.
        if (strictMismatch(Tuy, Fuy))
            return fail("True and false Y units mismatch.");
        if (strictMismatch(Tux, Fux))
            return fail("True and false X units mismatch.");

        bool const withX = Tx && Fx;
        Scratch tvArray, fvArray, txArray, fxArray, yArray, xArray;
        readNumbers(*Ty, *tvArray);
        readNumbers(*Fy, *fvArray);
        if (withX) {
            readNumbers(*Tx, *txArray);
            readNumbers(*Fx, *fxArray);
        }
        std::vector<double> const& tv = *tvArray;
        std::vector<double> const& fv = *fvArray;
        std::vector<double> const& tx = *txArray;
        std::vector<double> const& fx = *fxArray;
        std::vector<double>& y = *yArray;
        std::vector<double>& x = *xArray;
        y.resize(n);
        x.resize(withX ? n : 0);
        // Each pass writes only its own index. Conditions true, not available, false with a true
        // value of 5 and false values 7, 8, 9 give 5, not available, 9; the middle element still
        // takes its x from the false side.
        bool const done = inChunks(*this, n, [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                size_t const ti = nt == 1 ? 0 : i;
                size_t const fi = nf == 1 ? 0 : i;
                switch (conditions[i]) {
                case conditionNA:
                    y[i] = kNA;
                    if (withX)
                        x[i] = at(fx, fi);
                    break;
                case conditionFalse:
                    y[i] = at(fv, fi);
                    if (withX)
                        x[i] = at(fx, fi);
                    break;
                case conditionTrue:
                    y[i] = at(tv, ti);
                    if (withX)
                        x[i] = at(tx, ti);
                    break;
                }
            }
        });
        if (!done) {
            delete R;
            return nullptr;
        }
        put(R, "y", numberVector(y));
        if (Tuy && Fuy)
            put(R, "unitsy", copyOf(*Tuy));
        if (withX)
            put(R, "x", numberVector(x));
        // The strict check has already made both sides agree, so the true side's axis units stand
        // for both; the condition's units serve when neither side has any.
        if (Tux && Fux)
            put(R, "unitsx", copyOf(*Tux));
        else if (Pux)
            put(R, "unitsx", copyOf(*Pux));
        return R;
    }

    if (!Pux) {
        delete R;
        return nullptr;
    }

    // Axis-wise selection.
    std::string const axisTag = tag0(Pux);
    // A side without axis units must be a single value. A side with them must have exactly one
    // tag, equal to the condition's, because axis values are later compared as plain numbers.
    if (!Tux ? Ty->length() != 1 : (Tux->length() != 1 || tag0(Tux) != axisTag))
        return fail("True X units don't match conditional X units.");
    if (!Fux && Fy->length() != 1)
        return fail("False X units don't match conditional X units.");
    if (Fux && (Fux->length() != 1 || tag0(Fux) != axisTag))
        return fail("False x units don't match conditional X units.");
    // The result has a single y vector, which cannot mix texts and numbers.
    if (Ty->hasNumbers() != Fy->hasNumbers())
        return fail("True and false type does not match.");
    if (Tuy && Fuy) {
        std::string const tt = tag0(Tuy);
        std::string const ft = tag0(Fuy);
        if (tt != uNONE && ft != uNONE && tt != ft)
            return fail("True and false Y units mismatch.");
    }

    bool const texts = Ty->hasStrings();
    Side sides[2];
    sides[0].y = Fy;
    sides[0].units = Fux;
    sides[1].y = Ty;
    sides[1].units = Tux;
    for (Side& side : sides) {
        VXVector const* sideX = &side == &sides[1] ? Tx : Fx;
        if (side.units && sideX)
            readNumbers(*sideX, *side.axis);
        if (texts)
            side.texts = textsOf(*side.y);
        else
            readNumbers(*side.y, *side.numbers);
    }
    Scratch axis;
    readNumbers(*Px, *axis);
    Scratch outX;
    Scratch outY;
    std::vector<std::string> outTexts;
    outX->reserve(n);
    if (!texts)
        outY->reserve(n);

    // A one-element text side is picked once per condition element: bound the bytes, so that
    // a long text over a long axis cannot take gigabytes.
    double textBytes = 0;
    bool tooLarge = false;
    auto append = [&](Side& side, size_t index, double axisValue) {
        // The flag outlives the chunk that set it, so later calls do nothing until the loop ends
        // and the partial result is discarded.
        if (tooLarge)
            return;
        if (texts) {
            std::string text = textAt(side.texts, index);
            textBytes += static_cast<double>(text.size());
            if (textBytes > maximumSelectedTextBytes) {
                tooLarge = true;
                return;
            }
            outTexts.push_back(std::move(text));
        } else {
            outY->push_back(at(*side.numbers, index));
        }
        outX->push_back(axisValue);
    };
    // The cursors and output vectors carry over from one chunk to the next, so chunks have to run
    // one after another in ascending order.
    bool const done = inChunks(*this, n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // The sample is left out altogether, so the result can be shorter than the condition.
            if (conditions[i] == conditionNA)
                continue;
            Side& side = sides[conditions[i] == conditionTrue ? 1 : 0];
            double const value = at(*axis, i);
            if (!side.units) {
                append(side, 0, value);
                continue;
            }
            // Exact matches only; the cursor stays on a match so a repeated axis value finds it again.
            std::vector<double> const& sideAxis = *side.axis;
            // With a side axis of 2, 3 and condition axis values 1, 2, 2, 3, the value 1 finds
            // nothing and is dropped, both 2s take element 0, and 3 takes element 1.
            while (side.cursor < sideAxis.size() && value > sideAxis[side.cursor])
                ++side.cursor;
            if (side.cursor < sideAxis.size() && sideAxis[side.cursor] == value)
                append(side, side.cursor, sideAxis[side.cursor]);
        }
    });
    if (!done) {
        delete R;
        return nullptr;
    }
    if (tooLarge)
        return fail("The texts selected are too long.");
    put(R, "y", texts ? textVector(outTexts) : numberVector(*outY));
    if (Tuy)
        put(R, "unitsy", copyOf(*Tuy));
    put(R, "x", numberVector(*outX));
    // Whichever vector is taken, its tag is the same, because the checks above tied both sides to
    // the condition's axis.
    put(R, "unitsx", copyOf(Tux ? *Tux : (Fux ? *Fux : *Pux)));
    return R;
}

// The default has no axis units, so an axis-wise condition uses it at each false position: true,
// false, true with the value 5 gives 5, not available, 5. It may live on the stack because iffn3
// copies what it keeps.
VXDataFrame* VXExpressionParser::iffn2(VXDataFrame const* condition, VXDataFrame const* value)
{
    // The default false value: one not-available element of the value's kind, dimensionless.
    VXDataFrame defaultFalse;
    defaultFalse.addVector("unitsy", VXVector::repV(1, uNONE));
    VXVector const* y = vectorOf(value, "y");
    // The default must match the value's kind, or the axis-wise branch of iffn3 would refuse the
    // pair.
    if (y && y->hasStrings())
        defaultFalse.addVector("y", VXVector::repV(1, xNA));
    else
        defaultFalse.addVector("y", VXVector::repV(1, kNA));
    return iffn3(condition, value, &defaultFalse);
}

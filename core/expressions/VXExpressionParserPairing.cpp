/*
 * Implements two operators that set one operand's values against the other's, and a reserved word
 * that ends in an error. One joins both operands through merge and makes the first one's values
 * the axis of the second's; the other marks which left values occur among the right ones. Both
 * build a new frame and return null when a needed vector is missing. In validate mode they put
 * empty vectors in place of values, so that only the shape and the units are settled.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

#include <vector>

using namespace exprops;

// After the merge, "y1" becomes the result's "x" and "y2" its "y", while the axis the rows were
// joined on stays available as "x'". A side whose operand has no "unitsy" is left out together
// with its units.
VXDataFrame* VXExpressionParser::cross(VXDataFrame const* first, VXDataFrame const* second)
{
    VXVector const* unitsFirst = vectorOf(first, "unitsy");
    VXVector const* unitsSecond = vectorOf(second, "unitsy");
    auto* R = new VXDataFrame;
    // The first operand's value units become the axis units.
    if (unitsFirst)
        put(R, "unitsx", *unitsFirst);
    if (unitsSecond)
        put(R, "unitsy", *unitsSecond);
    // Validation returns before merge, so the shape does not depend on the operands having values.
    if (validateMode) {
        if (unitsFirst)
            put(R, "x", VXVector());
        if (unitsSecond)
            put(R, "y", VXVector());
        return R;
    }
    VXDataFrame* aligned = merge(first, second);
    VXVector const* y1 = aligned ? aligned->vectorByName("y1") : nullptr;
    VXVector const* y2 = aligned ? aligned->vectorByName("y2") : nullptr;
    if (!y1 || !y2) {
        delete aligned;
        delete R;
        return nullptr;
    }
    if (VXVector const* x = aligned->vectorByName("x"))
        put(R, "x'", *x);
    if (unitsFirst)
        put(R, "x", *y1);
    if (unitsSecond)
        put(R, "y", *y2);
    // The vectors put into R are views of this frame's vectors, so it is deleted only after the
    // last of them is taken.
    delete aligned;
    return R;
}

// Gives 1 or 0 for each left element and keeps the left axis: left 3, 5, 7 against right 5, 9
// gives 0, 1, 0. A missing left "y" gives null.
VXDataFrame* VXExpressionParser::in(VXDataFrame const* left, VXDataFrame const* right)
{
    VXVector const* unitsxLeft = vectorOf(left, "unitsx");
    VXVector const* unitsxRight = vectorOf(right, "unitsx");
    auto* R = new VXDataFrame;
    if (validateMode) {
        put(R, "y", VXVector());
        if (unitsxLeft || unitsxRight)
            put(R, "x", VXVector());
    } else {
        VXVector const* yLeft = vectorOf(left, "y");
        VXVector const* xLeft = vectorOf(left, "x");
        VXVector const* yRight = vectorOf(right, "y");
        if (!yLeft) {
            delete R;
            return nullptr;
        }
        // Exact equality, looked up in a sorted copy of the right values rather than by a scan
        // per left element; the answers are the same.
        size_t const n = yLeft->length();
        Scratch found;
        // These zeros are the final answer when neither branch below runs: no right "y", or texts
        // against numbers. They also overwrite whatever the borrowed array held before.
        found->assign(n, 0.0);
        bool done = true;
        if (yRight && yLeft->hasNumbers() && yRight->hasNumbers()) {
            Scratch rightValues;
            Scratch leftValues;
            readNumbers(*yRight, *rightValues);
            readNumbers(*yLeft, *leftValues);
            exprkernels::NumberSet const set(rightValues->data(), rightValues->size());
            done = inChunks(*this, n, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                    (*found)[i] = set.contains((*leftValues)[i]) ? 1.0 : 0.0;
            });
        } else if (yRight && yLeft->hasStrings() && yRight->hasStrings()) {
            std::vector<std::string> const rightTexts = textsOf(*yRight);
            std::vector<std::string> const leftTexts = textsOf(*yLeft);
            exprkernels::TextSet const set(rightTexts.data(), rightTexts.size());
            done = inChunks(*this, n, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                    (*found)[i] = set.contains(leftTexts[i]) ? 1.0 : 0.0;
            });
        }
        // The loop stopped because the thread was told to quit, so the partly filled answers are
        // dropped.
        if (!done) {
            delete R;
            return nullptr;
        }
        auto const count = static_cast<unsigned int>(n);
        VXVector* y = R->createVector("y", count, count);
        if (y && count)
            y->setValues(0, count, found->data());
        if (xLeft) {
            Scratch axis;
            axis->resize(n);
            if (count)
                xLeft->values(0, count, axis->data());
            VXVector* x = R->createVector("x", count, count);
            if (x && count)
                x->setValues(0, count, axis->data());
        }
    }
    put(R, "unitsy", VXVector::repV(1, uNONE));
    if (unitsxLeft)
        put(R, "unitsx", *unitsxLeft);
    return R;
}

// Fails in validate mode as well, so an expression with this word is refused before it is
// evaluated.
VXDataFrame* VXExpressionParser::matches(VXDataFrame const*, VXDataFrame const*)
{
    // The word is reserved by the language; no meaning is given to it.
    errorText = translate("The operator 'matches' is not supported.");
    return nullptr;
}

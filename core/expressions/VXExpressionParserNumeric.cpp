/*
 * Applies one elementwise function to the y numbers of a frame and returns the result in a new
 * frame, which the caller must delete. The public methods pick the kernel and say whether the unit
 * is dropped, and numericFunction does the rest. A null return comes either with a message in
 * errorText or, when the computation is stopped partway, without a new one.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "data/VXVectorBlockPool.h"
#include "data/VXVectorStorageX.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"

using namespace exprops;
using exprkernels::Unary;

VXDataFrame* VXExpressionParser::numericFunction(VXDataFrame const* a, int operation, bool dimensionless)
{
    auto* R = new VXDataFrame;
    VXVector const* y = vectorOf(a, "y");
    VXVector const* unitsy = vectorOf(a, "unitsy");
    if (!y) {
        errorText = translate("Internal error: Missing y.");
    } else if (!unitsy) {
        errorText = translate("Internal error: Missing y units.");
    } else {
        // Validation reads no numbers: y and x stay empty, but the units are still filled in
        // below.
        if (validateMode) {
            put(R, "y", VXVector());
        } else {
            // Its destructor releases the input array on the early return too, whereas out has to
            // be given back by hand.
            Scratch in;
            readNumbers(*y, *in);
            // Computed into the array the result's storage takes over.
            std::vector<double> out = VXVectorBlockPool::take(in->size());
            // Each chunk writes only its own range from begin to end, so out must have its full
            // length beforehand.
            bool const done = inChunks(*this, in->size(), [&](size_t begin, size_t end) {
                exprkernels::unary(static_cast<Unary>(operation), in->data(), out.data(), begin, end);
            });
            if (!done) {
                VXVectorBlockPool::give(std::move(out));
                delete R;
                return nullptr;
            }
            put(R, "y", VXVector(new VXVectorStorageX(std::move(out))));
        }
        put(R, "unitsy", dimensionless ? VXVector::repV(1, uNONE) : copyOf(*unitsy));
        VXVector const* x = vectorOf(a, "x");
        VXVector const* unitsx = vectorOf(a, "unitsx");
        // The axis is optional: without both x and its unit the result simply has neither.
        if (x && unitsx) {
            put(R, "x", validateMode ? VXVector() : copyOf(*x));
            put(R, "unitsx", copyOf(*unitsx));
        }
    }
    // A message left by an earlier step fails the call as well.
    if (!errorText.empty()) {
        delete R;
        return nullptr;
    }
    return R;
}

VXDataFrame* VXExpressionParser::abs(VXDataFrame const* a)
{
    // Leaving here keeps the earlier message, which numericFunction would overwrite if y or unitsy
    // were missing.
    if (!errorText.empty())
        return nullptr;
    return numericFunction(a, static_cast<int>(Unary::Abs), false);
}

VXDataFrame* VXExpressionParser::ceil(VXDataFrame const* a)
{
    return numericFunction(a, static_cast<int>(Unary::Ceil), false);
}

VXDataFrame* VXExpressionParser::floor(VXDataFrame const* a)
{
    return numericFunction(a, static_cast<int>(Unary::Floor), false);
}

VXDataFrame* VXExpressionParser::frac(VXDataFrame const* a)
{
    return numericFunction(a, static_cast<int>(Unary::Frac), false);
}

VXDataFrame* VXExpressionParser::nozero(VXDataFrame const* a)
{
    return numericFunction(a, static_cast<int>(Unary::NoZero), false);
}

VXDataFrame* VXExpressionParser::sign(VXDataFrame const* a)
{
    // A sign has no unit, so true stores uNONE instead of the operand's unit.
    return numericFunction(a, static_cast<int>(Unary::Sign), true);
}

VXDataFrame* VXExpressionParser::sqrt(VXDataFrame const* a)
{
    return numericFunction(a, static_cast<int>(Unary::Sqrt), true);
}

VXDataFrame* VXExpressionParser::trunc(VXDataFrame const* a)
{
    return numericFunction(a, static_cast<int>(Unary::Trunc), false);
}

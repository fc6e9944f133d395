/*
 * Computes element-wise sums, differences and powers of two operand frames. alignedResult pairs
 * the operands' rows as y1 and y2, runs the given operation over them and carries over x with its
 * units. The callers then settle unitsy through sumUnits or powerUnits, and only when a result
 * exists. A null result means that pairing or arithmetic failed; otherwise the caller owns the
 * frame.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"

using namespace exprops;
using exprkernels::Arithmetic;

namespace {

// Binding op at compile time gives every operator its own function of the AlignedOperation shape,
// which has no parameter for it.
template <Arithmetic op>
bool arithmeticValues(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result)
{
    return alignedArithmetic(parser, aligned, result, op);
}

// Copies an operand's whole unit vector; without one the result is dimensionless.
void copyUnits(VXDataFrame* result, VXVector const* units)
{
    put(result, "unitsy", units ? copyOf(*units) : VXVector::repV(1, uNONE));
}

} // namespace

VXDataFrame* VXExpressionParser::alignedResult(VXDataFrame const* a, VXDataFrame const* b, AlignedOperation operation)
{
    VXVector const* unitsxA = vectorOf(a, "unitsx");
    VXVector const* unitsxB = vectorOf(b, "unitsx");
    auto* R = new VXDataFrame;
    // Validation computes nothing: empty vectors show which columns a real run would have, and an
    // x is assumed as soon as either operand has unitsx.
    if (validateMode) {
        put(R, "y", VXVector());
        if (unitsxA || unitsxB)
            put(R, "x", VXVector());
    } else {
        // Operands whose rows pair as they stand, or over one and the same axis, are joined
        // directly; every other pair through the virtual merge, which evaluators override.
        VXDataFrame* aligned = pairedInPlace(*this, a, b);
        if (!aligned)
            aligned = joinedNumbers(*this, a, b, JoinedAxes::equalOnly);
        if (!aligned)
            aligned = merge(a, b);
        bool ok = aligned && aligned->vectorByName("y1") && aligned->vectorByName("y2") &&
                  operation(*this, *aligned, *R);
        if (ok) {
            // x points into aligned, so it has to be taken over before the delete.
            if (VXVector const* x = aligned->vectorByName("x"))
                put(R, "x", *x);
        }
        delete aligned;
        if (!ok) {
            delete R;
            return nullptr;
        }
    }
    // The units of a win when both operands have an axis.
    if (unitsxA)
        put(R, "unitsx", *unitsxA);
    else if (unitsxB)
        put(R, "unitsx", *unitsxB);
    return R;
}

VXDataFrame* VXExpressionParser::sumOrDifference(VXDataFrame const* a, VXDataFrame const* b, bool difference)
{
    VXDataFrame* R = alignedResult(a, b,
                                   difference ? &arithmeticValues<Arithmetic::Subtract>
                                              : &arithmeticValues<Arithmetic::Add>);
    if (R)
        sumUnits(a, b, R);
    return R;
}

VXDataFrame* VXExpressionParser::add(VXDataFrame const* a, VXDataFrame const* b)
{
    return sumOrDifference(a, b, false);
}

VXDataFrame* VXExpressionParser::subtract(VXDataFrame const* a, VXDataFrame const* b)
{
    return sumOrDifference(a, b, true);
}

VXDataFrame* VXExpressionParser::power(VXDataFrame const* a, VXDataFrame const* b)
{
    VXDataFrame* R = alignedResult(a, b, &arithmeticValues<Arithmetic::Power>);
    if (R)
        powerUnits(a, b, R);
    return R;
}

namespace exprops {

// uWATTS with uNONE gives uWATTS in either order; two different tags, neither of them uNONE, give
// uNONE.
void sumUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* R)
{
    VXVector const* unitsA = vectorOf(a, "unitsy");
    VXVector const* unitsB = vectorOf(b, "unitsy");
    std::string const tagA = unitTag(unitsA);
    std::string const tagB = unitTag(unitsB);
    if (tagA == tagB || tagB == uNONE)
        copyUnits(R, unitsA);
    else if (tagA == uNONE)
        copyUnits(R, unitsB);
    else
        put(R, "unitsy", VXVector::repV(1, uNONE));
}

void powerUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* R)
{
    VXVector const* unitsA = vectorOf(a, "unitsy");
    std::string const tagA = unitTag(unitsA);
    VXVector const* exponent = vectorOf(b, "y");
    bool const single = exponent && exponent->length() == 1;
    // The test against 1 below does not check single, so it relies on kNA not being almost equal
    // to 1.
    double const v = single ? numberAt(*exponent, 0) : exprkernels::kNA;
    // Only a single exponent can change the unit: uWATTS to the power 4 becomes uWATTS4, and 0.25
    // leads back. An exponent of 1 keeps the units of a.
    if (single && tagA == uWATTS && almostEqual(v, 4))
        put(R, "unitsy", VXVector::repV(1, uWATTS4));
    else if (single && tagA == uWATTS4 && almostEqual(v, 0.25))
        put(R, "unitsy", VXVector::repV(1, uWATTS));
    else if (almostEqual(v, 1))
        copyUnits(R, unitsA);
    else
        put(R, "unitsy", VXVector::repV(1, uNONE));
}

} // namespace exprops

/*
 * Implements the comparison and logical operators of expressions as one shared path. Each operator
 * passes its own instance of truthValues to truthResult, which has the operands aligned and the
 * comparison run over them, then marks the result as having no units. Both operands arrive as
 * finished frames, so the logical operators do not short-circuit.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"
#include "vocabulary/VXGlobals.h"

using namespace exprops;
using exprkernels::Comparison;

namespace {

// Fixing the operator as a template argument gives each one a function with the signature
// alignedResult calls, which has no parameter for the operator.
template <Comparison op>
bool truthValues(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result)
{
    return alignedComparison(parser, aligned, result, op);
}

} // namespace

// Truth values are dimensionless whatever the operands' units.
VXDataFrame* VXExpressionParser::truthResult(VXDataFrame const* a, VXDataFrame const* b, AlignedOperation operation)
{
    // Null is passed on unchanged; units are only put on a frame that exists.
    VXDataFrame* R = alignedResult(a, b, operation);
    if (R)
        truthUnits(a, b, R);
    return R;
}

// The operands are left unnamed because their units have no influence: a comparison of two
// distances gets uNONE just as one of plain numbers does.
void exprops::truthUnits(VXDataFrame const*, VXDataFrame const*, VXDataFrame* R)
{
    put(R, "unitsy", VXVector::repV(1, uNONE));
}

VXDataFrame* VXExpressionParser::equal(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::Equal>);
}

VXDataFrame* VXExpressionParser::notequal(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::NotEqual>);
}

VXDataFrame* VXExpressionParser::lessthan(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::Less>);
}

VXDataFrame* VXExpressionParser::lessthanequal(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::LessEqual>);
}

VXDataFrame* VXExpressionParser::greaterthan(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::Greater>);
}

VXDataFrame* VXExpressionParser::greaterthanequal(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::GreaterEqual>);
}

VXDataFrame* VXExpressionParser::logicaland(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::And>);
}

VXDataFrame* VXExpressionParser::logicalor(VXDataFrame const* a, VXDataFrame const* b)
{
    return truthResult(a, b, &truthValues<Comparison::Or>);
}

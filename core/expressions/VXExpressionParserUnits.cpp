/*
 * Multiplies and divides two frames and works out the unit tag of the result. Both operators first
 * have alignedResult compute the values and then set "unitsy" from the operands' tags; a null
 * result is passed on untouched. Division may also have to scale its values to fit the new tag.
 * quotientUnits only reports that factor, so whoever calls it must apply the factor or give up the
 * tag.
 */
#include "expressions/VXExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "expressions/VXExpressionParserKernels.h"
#include "expressions/VXExpressionParserOperands.h"
#include "vocabulary/VXGlobals.h"

using namespace exprops;
using exprkernels::Arithmetic;

namespace {

template <Arithmetic op>
bool arithmeticValues(VXExpressionParser const& parser, VXDataFrame const& aligned, VXDataFrame& result)
{
    return alignedArithmetic(parser, aligned, result, op);
}

// Factors that leave the other operand's units alone.
bool isScale(std::string const& tag)
{
    return tag == uNONE || tag == uPERCENT || tag == uBALANCE;
}

bool isDuration(std::string const& tag)
{
    return tag == uHHMMSS || tag == uSECONDS;
}

bool isDistance(std::string const& tag)
{
    return tag == uMI || tag == uKM;
}

bool isSpeed(std::string const& tag)
{
    return tag == uMPH || tag == uKPH;
}

} // namespace

VXDataFrame* VXExpressionParser::multiply(VXDataFrame const* a, VXDataFrame const* b)
{
    VXDataFrame* R = alignedResult(a, b, &arithmeticValues<Arithmetic::Multiply>);
    if (R)
        productUnits(a, b, R);
    return R;
}

VXDataFrame* VXExpressionParser::divide(VXDataFrame const* a, VXDataFrame const* b)
{
    VXDataFrame* R = alignedResult(a, b, &arithmeticValues<Arithmetic::Divide>);
    if (!R)
        return nullptr;
    Rescale const rescale = quotientUnits(a, b, R);
    if (rescale.factor != 1) {
        VXVector* y = R->vectorByName("y");
        if (y && y->length()) {
            // Scaling works on a copy, written back only once all chunks are done.
            std::vector<double> values = numbersOf(*y);
            bool const done = inChunks(*this, values.size(), [&](size_t begin, size_t end) {
                exprkernels::rescale(values.data(), begin, end, rescale.factor, rescale.divideBy);
            });
            // Stopped before the end: the frame is still owned here, so it is deleted before null
            // is returned.
            if (!done) {
                delete R;
                return nullptr;
            }
            y->setValues(0, y->length(), values.data());
        }
    }
    return R;
}

namespace exprops {

void productUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* R)
{
    VXVector const* unitsA = vectorOf(a, "unitsy");
    VXVector const* unitsB = vectorOf(b, "unitsy");
    // Equal tags keep the units of a, so uKG times uKG stays uKG. A scale gives way to the other
    // side, so uPERCENT times uKG is uKG. Other pairs end as uNONE.
    std::string const tagA = unitTag(unitsA);
    std::string const tagB = unitTag(unitsB);
    // A percentage factor is taken as it stands, not divided by 100.
    if (unitsA && (tagA == tagB || isScale(tagB)))
        put(R, "unitsy", copyOf(*unitsA));
    else if (unitsB && isScale(tagA))
        put(R, "unitsy", copyOf(*unitsB));
    else
        put(R, "unitsy", VXVector::repV(1, uNONE));
}

Rescale quotientUnits(VXDataFrame const* a, VXDataFrame const* b, VXDataFrame* R)
{
    VXVector const* unitsA = vectorOf(a, "unitsy");
    std::string const tagA = unitTag(unitsA);
    std::string const tagB = unitTag(vectorOf(b, "unitsy"));
    // Needed because one rule below depends on the dividend's value, not just its tag; without a
    // "y" that rule is skipped.
    VXVector const* dividend = vectorOf(a, "y");

    std::string const* tag = nullptr; // a new tag, else the dividend's units are kept or dropped
    Rescale rescale;
    if (tagA == uWATTS && tagB == uKG) {
        tag = &uWATTSKG;
    } else if (tagA == uWATTS && tagB == uLB) {
        // Watts per pound are stored per kilogram: 300 over 150 is 2, which becomes 4.409246.
        tag = &uWATTSKG;
        rescale.factor = 2.204623; // pounds per kilogram
    } else if (isDistance(tagA) && isDuration(tagB)) {
        tag = tagA == uMI ? &uMPH : &uKPH;
        // Both duration tags count as seconds: 10 uMI over 1800 is 0.00556, times 3600 gives 20
        // uMPH.
        rescale.factor = 3600;
    } else if (isDuration(tagA) && isDistance(tagB)) {
        tag = tagB == uMI ? &uPACEMI : &uPACEKM;
        rescale.factor = 60;
        // Seconds per distance become minutes: 480 over 1 uMI is divided by 60 and gives 8.
        rescale.divideBy = true;
    } else if (tagA == uNONE && isSpeed(tagB) && dividend && dividend->length() == 1 &&
               numberAt(*dividend, 0) == 60.0) {
        // 60 over a speed per hour is already minutes per unit of distance.
        tag = tagB == uMPH ? &uPACEMI : &uPACEKM;
    } else if (isScale(tagB)) {
        // Leaves tag null, so the units put here are not replaced below.
        put(R, "unitsy", unitsA ? copyOf(*unitsA) : VXVector::repV(1, uNONE));
    } else {
        // Equal tags cancel here, unlike in a product: uKG over uKG is uNONE.
        tag = &uNONE;
    }
    if (tag)
        put(R, "unitsy", VXVector::repV(1, *tag));
    return rescale;
}

} // namespace exprops

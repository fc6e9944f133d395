/*
 * Resolves the names in an expression against one workout and one of its ranges, and pairs two
 * series before they are combined. symbol asks five resolvers in turn and the first frame returned
 * wins; a null passes the name on, in the end to the base parser. merge pairs samples only where
 * both sides have the same x. newInstance supplies a fresh parser on the same thread.
 */
#include "evaluators/VXWorkoutExpressionParser.h"

#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <algorithm>
#include <memory>

VXWorkoutExpressionParser::VXWorkoutExpressionParser(VXThread* thread) : VXExpressionParser(kTIME, thread) {}

VXUnits const* VXWorkoutExpressionParser::homeUnits(std::string const& name)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    // Callers dereference the result at once, so the fallback is a units object and not null.
    return home ? home->unitsForVariable(name) : &nullUnits;
}

VXDataFrame* VXWorkoutExpressionParser::symbol(std::string const& name)
{
    // The resolvers compare names exactly against lower-case lists, so the name must be folded
    // before the first of them.
    std::string const key = lowercase(name);
    if (VXDataFrame* frame = rangeSymbol(key))
        return frame;
    if (VXDataFrame* frame = channelSymbol(key))
        return frame;
    if (VXDataFrame* frame = workoutSymbol(key))
        return frame;
    if (VXDataFrame* frame = athleteMetricSymbol(key))
        return frame;
    if (VXDataFrame* frame = athleteSymbol(key))
        return frame;
    return VXExpressionParser::symbol(key);
}

VXDataFrame* VXWorkoutExpressionParser::function(std::string const& name, std::vector<VXDataFrame*> const& arguments)
{
    return VXExpressionParser::function(name, arguments);
}

VXExpressionParser* VXWorkoutExpressionParser::newInstance()
{
    return new VXWorkoutExpressionParser(thread);
}

VXDataFrame* VXWorkoutExpressionParser::merge(VXDataFrame const* left, VXDataFrame const* right)
{
    // Operands without x are single values, not series; the base parser combines those.
    if (!left || !right || !left->vectorByName("x") || !right->vectorByName("x"))
        return VXExpressionParser::merge(left, right);

    VXVector const* leftY = left->vectorByName("y");
    VXVector const* rightY = right->vectorByName("y");
    // Two series that both lack y merge to an empty frame; only a one-sided lack is an error.
    if (!leftY && !rightY)
        return new VXDataFrame();

    VXVector const* leftUnits = left->vectorByName("unitsx");
    VXVector const* rightUnits = right->vectorByName("unitsx");
    // Exactly one operand without values cannot be paired: there is nothing to read on its side.
    if (!leftY || !rightY || !leftUnits || !rightUnits || leftUnits->length() != 1 || rightUnits->length() != 1) {
        errorText = translate("Internal error: Missing value or units.");
        return nullptr;
    }
    if (leftUnits->stringValue(0) != rightUnits->stringValue(0)) {
        errorText = translate("Unable to merge mismatched X.");
        return nullptr;
    }

    VXVector const& xa = *left->vectorByName("x");
    VXVector const& xb = *right->vectorByName("x");
    unsigned int const room = std::max(leftY->length(), rightY->length());
    auto result = std::make_unique<VXDataFrame>();
    VXVector* y1 = result->createVector("y1", room, 0);
    VXVector* y2 = result->createVector("y2", room, 0);
    VXVector* x = result->createVector("x", room, 0);

    std::vector<double> const ax = xa.values();
    std::vector<double> const bx = xb.values();
    std::vector<double> const ay = leftY->values();
    std::vector<double> const by = rightY->values();
    unsigned int i = 0, j = 0;
    // Walks both series once and advances the side with the smaller x, so both must ascend. For x
    // of 0, 1, 2, 5 and 1, 2, 3, 5 the pairs are at 1, 2 and 5.
    while (i < ax.size() && j < bx.size()) {
        double const a = ax[i];
        double const b = bx[j];
        if (a == b) {
            // A pair with a missing value on either side is dropped, but both indices still
            // advance past it.
            if (i < ay.size() && j < by.size() && ay[i] != VXVector::notAvailable && by[j] != VXVector::notAvailable) {
                y1->add(ay[i]);
                y2->add(by[j]);
                x->add(a);
            }
            ++i;
            ++j;
        } else if (b > a) {
            ++i;
        } else {
            ++j;
        }
    }
    return result.release();
}

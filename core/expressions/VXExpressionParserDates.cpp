/*
 * Builds a date number from three parts, and tells whether the current workout has a given tag.
 * Bad date parts give a not-available value, whereas a bad tag argument or a missing workout sets
 * errorText and returns null.
 */
#include "expressions/VXExpressionParser.h"

#include "expressions/VXExpressionParserStatistics.h"
#include "runtime/VXDate.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"

using namespace exprstats;

VXDataFrame* VXExpressionParser::date(VXDataFrame const* year, VXDataFrame const* month, VXDataFrame const* day)
{
    VXVector const* parts[3] = {vectorOf(year, "y"), vectorOf(month, "y"), vectorOf(day, "y")};
    unsigned int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        VXVector const* part = parts[i];
        // Operands left empty by validation also end here, so a date never stops an expression
        // with an error.
        if (!part || part->length() != 1 || !part->hasNumbers())
            return new VXDataFrame(NA);
        numbers[i] = roundToUnsigned(part->value(0));
    }
    VXDate result;
    if (!result.setDate(numbers[0], numbers[1], numbers[2]))
        return new VXDataFrame(NA);
    return numberFrame(result.serial(), uDATE);
}

VXDataFrame* VXExpressionParser::hastag(VXDataFrame const* a)
{
    VXVector const* tag = vectorOf(a, "y");
    // Tested ahead of the validation exit, so a wrong argument is reported before evaluation; a
    // missing workout shows only in evaluation.
    if (!tag || tag->length() != 1 || !tag->hasStrings()) {
        errorText = translate("Must specify a tag name.");
        return nullptr;
    }
    if (validateMode)
        return emptyFrame(uNONE);
    int const has = exprdocs::workoutHasTag(document, lowercase(tag->stringValue(0)));
    if (has < 0) {
        errorText = translate("Internal error. Document is required.");
        return nullptr;
    }
    return numberFrame(has, uNONE);
}

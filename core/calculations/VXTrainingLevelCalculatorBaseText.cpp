/*
 * Writes the calculated levels as tab-separated rows under a heading. levelsText walks the list
 * from the last index to 0, so the least intense level comes first, and calls cell twice per row,
 * once for the absolute bounds and once for the percentages. Only the from bounds are read: a
 * level's upper end is the from of its neighbour at i - 1.
 */
#include "calculations/VXTrainingLevelCalculatorBase.h"

#include "data/VXVector.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

namespace {

using Bound = double (VXTrainingLevelCalculatorBase::*)(unsigned int) const;

// One cell of a row: the level's range in the units, worded by where its neighbours lie.
std::string cell(VXTrainingLevelCalculatorBase const& scheme, Bound bound, unsigned int i, VXUnits const& units)
{
    // From bounds of 182, 168, 146, 132 and 0 read, before unit scaling, as "132 or less", "132 to
    // 146", "146 to 168", "168 to 182" and "182 or more". When the numbers fall with intensity, as
    // with pace, the comparisons swap "or less" and "or more".
    unsigned int const last = scheme.count() - 1;
    auto withUnits = [&](double x) { return units.scaleAndFormatWithUnits(x, VXUnits::kUnitsRounding); };
    if (i > 0 && i == last) {
        double const x = (scheme.*bound)(i - 1);
        return stringFormat(translate(x > (scheme.*bound)(i) ? "\t%s or less" : "\t%s or more"), withUnits(x).c_str());
    }
    if (i > 0) {
        return stringFormat(translate("\t%s to %s"),
                            units.scaleAndFormat((scheme.*bound)(i), VXUnits::kUnitsRounding).c_str(),
                            withUnits((scheme.*bound)(i - 1)).c_str());
    }
    double const y = (scheme.*bound)(0);
    if (y == VXVector::notAvailable)
        return "\t";
    double const z = (scheme.*bound)(1);
    return stringFormat(translate(z > y ? "\t%s or less" : "\t%s or more"), withUnits(y).c_str());
}

} // namespace

std::string VXTrainingLevelCalculatorBase::levelsText() const
{
    if (levels.empty())
        return std::string();
    VXUnits const& power = units ? *units : nullUnits;
    VXDocumentHost* app = theDocumentHost();
    VXUnits const* percentUnits = app ? app->unitsWithTag(uPERCENT) : nullptr;
    VXUnits const& percent = percentUnits ? *percentUnits : nullUnits;

    std::string text;
    char style = 'A';
    for (unsigned int i = count(); i-- > 0;) {
        if (!text.empty())
            text += "\n";
        text += '\x1b';
        text += style;
        style = style == 'A' ? 'N' : 'A';
        text += stringFormat("%s\t%s", levels[i].name.c_str(), levels[i].description.c_str());
        text += cell(*this, &VXTrainingLevelCalculatorBase::fromLevel, i, power);
        // A percentage cell needs its own bound and that of the neighbour above; if either is not
        // available, only the tab is written so the columns stay aligned.
        if (fromPercent(i) == VXVector::notAvailable || (i > 0 && fromPercent(i - 1) == VXVector::notAvailable))
            text += "\t";
        else
            text += cell(*this, &VXTrainingLevelCalculatorBase::fromPercent, i, percent);
    }
    return "\x1bHLevel\tDescription\tPower\tPercent\n" + text;
}

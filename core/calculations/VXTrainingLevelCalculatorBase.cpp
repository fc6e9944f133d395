/*
 * Holds what the training-level schemes share. A scheme's calculateLevels reads a reference value
 * through athleteValue and can pass it with a table of fractions to setFractionLevels, which fills
 * the level list; the accessors, inLevel and level then answer from that list. Until a calculation
 * has run the list is empty, and a new calculation replaces it. trainingLevelsCalculator creates a
 * scheme from its key.
 */
#include "calculations/VXTrainingLevelCalculatorBase.h"

#include "data/VXVector.h"
#include "runtime/VXClass.h"
#include "runtime/VXDate.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentBase.h"

#include <algorithm>


VXTrainingLevelCalculatorBase::VXTrainingLevelCalculatorBase() = default;

VXTrainingLevelCalculatorBase::~VXTrainingLevelCalculatorBase() = default;

std::string VXTrainingLevelCalculatorBase::name(unsigned int i) const
{
    return i < levels.size() ? levels[i].name : std::string();
}

std::string VXTrainingLevelCalculatorBase::description(unsigned int i) const
{
    return i < levels.size() ? levels[i].description : std::string();
}

double VXTrainingLevelCalculatorBase::fromLevel(unsigned int i) const
{
    return i < levels.size() ? levels[i].from : VXVector::notAvailable;
}

double VXTrainingLevelCalculatorBase::toLevel(unsigned int i) const
{
    return i < levels.size() ? levels[i].to : VXVector::notAvailable;
}

double VXTrainingLevelCalculatorBase::fromPercent(unsigned int i) const
{
    return i < levels.size() ? levels[i].fromPercent : VXVector::notAvailable;
}

// With from 5 and to 4 the interval is still 4 to 5: 4 gives 1 and 5 gives 0. A NaN value fails
// both comparisons and gives 0.
double VXTrainingLevelCalculatorBase::inLevel(unsigned int i, double value) const
{
    if (i >= levels.size())
        return VXVector::notAvailable;
    // Pace levels are stored with from above to; the bounds are ordered first.
    double const low = std::min(levels[i].from, levels[i].to);
    double const high = std::max(levels[i].from, levels[i].to);
    return low <= value && value < high ? 1.0 : 0.0;
}

void VXTrainingLevelCalculatorBase::setFractionLevels(double reference, FractionLevel const* table, size_t count)
{
    levels.clear();
    // Written as a negated comparison so that NaN is turned away like 0 and negative numbers,
    // leaving the list empty.
    if (reference != VXVector::notAvailable && !(reference > 0))
        return;
    // A reference of 200 with the fractions 0.84 and 0.91 gives the bounds 168 and 182. kOpen has
    // to be caught before the multiplication, or it would become a bound of -200.
    auto bound = [reference](double fraction) {
        if (fraction == kOpen)
            return VXVector::notAvailable;
        return fraction == 1.0 ? reference : reference * fraction;
    };
    for (size_t i = 0; i < count; ++i) {
        FractionLevel const& l = table[i];
        levels.emplace_back(l.name, translate(l.description), bound(l.fromPercent), bound(l.toPercent),
                            l.fromPercent == kOpen ? VXVector::notAvailable : l.fromPercent,
                            l.toPercent == kOpen ? VXVector::notAvailable : l.toPercent);
    }
}

VXUnits const* VXTrainingLevelCalculatorBase::athleteUnits(VXAthleteDocument const* athlete, std::string const& variable)
{
    VXDocumentBase const* document = athleteAsDocument(athlete);
    return document ? document->unitsForVariable(variable) : &nullUnits;
}

// The value for a missing document is one that setFractionLevels accepts, so the scheme can still
// list its level names.
double VXTrainingLevelCalculatorBase::athleteValue(VXAthleteDocument const* athlete, std::string const& variable,
                                                   VXDate const& date)
{
    VXDocumentBase const* document = athleteAsDocument(athlete);
    return document ? document->athleteValueOnDate(variable, date, false) : VXVector::notAvailable;
}

// The test works for either order of the bounds. A value on a shared bound belongs to one level
// only: with 168 to 182 beside 182 and up, 182 falls in the upper one.
int VXTrainingLevelCalculatorBase::level(double value) const
{
    for (size_t i = 0; i < levels.size(); ++i) {
        VXTrainingLevel const& l = levels[i];
        bool const holds = l.to >= l.from ? (l.from <= value && value < l.to) : (l.to <= value && value < l.from);
        if (holds)
            return static_cast<int>(i);
    }
    return -1;
}

VXTrainingLevelCalculatorBase* trainingLevelsCalculator(std::string const& key)
{
    struct Scheme {
        char const* key;
        char const* className;
    };
    // The class names must match the names under which the schemes register their static VXClass
    // objects, since creation goes by text alone.
    static Scheme const schemes[] = {
        {"cogganoptimized", "VXCogganOptimizedPowerLevels"},
        {"cogganclassic", "VXCogganClassicPowerLevels"},
        {"ctspower", "VXCTSPowerLevels"},
        {"rstpower", "VXRSTPowerLevels"},
        {"cogganhr", "VXCogganHeartRateLevels"},
        {"frielhr", "VXFrielHeartRateLevels"},
        {"usachr", "VXUSACHeartRateLevels"},
        {"bcfhr", "VXBCFHeartRateLevels"},
        {"frielpace", "VXFrielPaceLevels"},
        {"pzipace", "VXPZIPaceLevels"},
    };
    for (Scheme const& scheme : schemes) {
        if (key != scheme.key)
            continue;
        VXObject* object = VXClass::createObject(scheme.className);
        auto* calculator = dynamic_cast<VXTrainingLevelCalculatorBase*>(object);
        // An object of another type is freed here, as the caller receives null and could not free
        // it. Deleting null does nothing.
        if (!calculator)
            delete object;
        return calculator;
    }
    return nullptr;
}

/*
 * Turns the athlete's vMHR value for the date into six heart rate levels by handing a fixed
 * fraction table to setFractionLevels.
 */
#include "calculations/VXBCFHeartRateLevels.h"

#include "vocabulary/VXGlobals.h"

#include <iterator>

VXClass VXBCFHeartRateLevels::classVXBCFHeartRateLevels("VXBCFHeartRateLevels", &VXBCFHeartRateLevels::createObject);

VXObject* VXBCFHeartRateLevels::createObject()
{
    return new VXBCFHeartRateLevels;
}

std::string VXBCFHeartRateLevels::title() const
{
    return "BCF Heart Rate Levels";
}

void VXBCFHeartRateLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kHEARTRATE);
    // Rows run from hardest to easiest, and each upper fraction repeats the lower fraction of the
    // row before, so changing one bound means changing both.
    static FractionLevel const table[] = {
        {"6", "Level 6", 0.94, kOpen},
        {"5", "Level 5", 0.89, 0.94},
        {"4", "Level 4", 0.82, 0.89},
        {"3", "Level 3", 0.75, 0.82},
        {"2", "Level 2", 0.65, 0.75},
        {"1", "Level 1", 0.0, 0.65},
    };
    setFractionLevels(athleteValue(athlete, vMHR, date), table, std::size(table));
}

/*
 * Builds an athlete's heart rate levels for a date by handing the threshold heart rate and a fixed
 * table of fractions to the base class.
 */
#include "calculations/VXFrielHeartRateLevels.h"

#include "vocabulary/VXGlobals.h"

#include <iterator>

VXClass VXFrielHeartRateLevels::classVXFrielHeartRateLevels("VXFrielHeartRateLevels", &VXFrielHeartRateLevels::createObject);

VXObject* VXFrielHeartRateLevels::createObject()
{
    return new VXFrielHeartRateLevels;
}

std::string VXFrielHeartRateLevels::title() const
{
    return "Friel Heart Rate Levels";
}

void VXFrielHeartRateLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kHEARTRATE);
    // Each row gives the lower, then the upper fraction, and neighbours share a bound so that no
    // gap opens. With a threshold of 160, level 4 runs from 150.4 to 160.
    static FractionLevel const table[] = {
        {"5c", "Anaerobic Capacity", 1.06, kOpen},
        {"5b", "Aerobic Capacity", 1.03, 1.06},
        {"5a", "Super-Threshold", 1.0, 1.03},
        {"4", "Sub-Threshold", 0.94, 1.0},
        {"3", "Tempo", 0.89, 0.94},
        {"2", "Aerobic", 0.82, 0.89},
        {"1", "Recovery", 0.0, 0.82},
    };
    setFractionLevels(athleteValue(athlete, vTHR, date), table, std::size(table));
}

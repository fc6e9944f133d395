/*
 * Builds five heart rate levels by passing the athlete's dated vMHR value and a fixed table of
 * fractions to setFractionLevels.
 */
#include "calculations/VXUSACHeartRateLevels.h"

#include "vocabulary/VXGlobals.h"

#include <iterator>

VXClass VXUSACHeartRateLevels::classVXUSACHeartRateLevels("VXUSACHeartRateLevels", &VXUSACHeartRateLevels::createObject);

VXObject* VXUSACHeartRateLevels::createObject()
{
    return new VXUSACHeartRateLevels;
}

std::string VXUSACHeartRateLevels::title() const
{
    return "USA Cycling Heart Rate Levels";
}

void VXUSACHeartRateLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kHEARTRATE);
    // Each row's upper fraction equals the lower one of the row before, leaving no gaps. At 190,
    // level 3 runs from 138.7 to 159.6.
    static FractionLevel const table[] = {
        {"5", "5", 0.91, kOpen},
        {"4", "4", 0.84, 0.91},
        {"3", "3", 0.73, 0.84},
        {"2", "2", 0.66, 0.73},
        {"1", "1", 0.0, 0.66},
    };
    setFractionLevels(athleteValue(athlete, vMHR, date), table, std::size(table));
}

/*
 * Turns the athlete's vTHR value for the date into five heart rate levels by handing a fixed
 * fraction table to setFractionLevels.
 */
#include "calculations/VXCogganHeartRateLevels.h"

#include "vocabulary/VXGlobals.h"

#include <iterator>

VXClass VXCogganHeartRateLevels::classVXCogganHeartRateLevels("VXCogganHeartRateLevels", &VXCogganHeartRateLevels::createObject);

VXObject* VXCogganHeartRateLevels::createObject()
{
    return new VXCogganHeartRateLevels;
}

std::string VXCogganHeartRateLevels::title() const
{
    return "Coggan Heart Rate Levels";
}

void VXCogganHeartRateLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kHEARTRATE);
    // Neighbouring rows share a bound, so an edit must change both. At a threshold of 160, "Tempo"
    // spans 0.84 * 160 = 134.4 to 0.95 * 160 = 152.
    static FractionLevel const table[] = {
        {"VM", "VO2max", 1.06, kOpen},
        {"TH", "Threshold", 0.95, 1.06},
        {"TE", "Tempo", 0.84, 0.95},
        {"E", "Endurance", 0.69, 0.84},
        {"AR", "Active Recovery", 0.0, 0.69},
    };
    setFractionLevels(athleteValue(athlete, vTHR, date), table, std::size(table));
}

/*
 * Turns the athlete's vSFTP value for the date into six power levels by handing a fixed fraction
 * table to setFractionLevels.
 */
#include "calculations/VXCogganClassicPowerLevels.h"

#include "vocabulary/VXGlobals.h"

#include <iterator>

VXClass VXCogganClassicPowerLevels::classVXCogganClassicPowerLevels("VXCogganClassicPowerLevels", &VXCogganClassicPowerLevels::createObject);

VXObject* VXCogganClassicPowerLevels::createObject()
{
    return new VXCogganClassicPowerLevels;
}

std::string VXCogganClassicPowerLevels::title() const
{
    return "Coggan Classic Power Levels";
}

void VXCogganClassicPowerLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kPOWER);
    // Neighbouring rows share a bound, so the bands have no gaps from 0 upwards. At a threshold of
    // 250, "Threshold" spans 0.91 * 250 = 227.5 to 1.06 * 250 = 265.
    static FractionLevel const table[] = {
        {"6", "Anaerobic Capacity", 1.21, kOpen},
        {"5", "VO2max", 1.06, 1.21},
        {"4", "Threshold", 0.91, 1.06},
        {"3", "Tempo", 0.76, 0.91},
        {"2", "Endurance", 0.56, 0.76},
        {"1", "Active Recovery", 0.0, 0.56},
    };
    setFractionLevels(athleteValue(athlete, vSFTP, date), table, std::size(table));
}

/*
 * Builds an athlete's running pace levels for a date by handing the threshold pace and a fixed
 * table of fractions to the base class.
 */
#include "calculations/VXFrielPaceLevels.h"

#include "vocabulary/VXGlobals.h"

#include <iterator>

VXClass VXFrielPaceLevels::classVXFrielPaceLevels("VXFrielPaceLevels", &VXFrielPaceLevels::createObject);

VXObject* VXFrielPaceLevels::createObject()
{
    return new VXFrielPaceLevels;
}

std::string VXFrielPaceLevels::title() const
{
    return "Friel Pace Levels";
}

void VXFrielPaceLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kRUNPACE);
    // A larger pace is slower, so the open bound belongs to the slowest level and 0 to the
    // fastest. With a threshold of 300, level 4 runs from 318 to 300.
    static FractionLevel const table[] = {
        {"5c", "Zone 5c", 0.9, 0.0},
        {"5b", "Zone 5b", 0.97, 0.9},
        {"5a", "Zone 5a", 1.0, 0.97},
        {"4", "Zone 4", 1.06, 1.0},
        {"3", "Zone 3", 1.14, 1.06},
        {"2", "Zone 2", 1.29, 1.14},
        {"1", "Zone 1", kOpen, 1.29},
    };
    setFractionLevels(athleteValue(athlete, vTRUNPACE, date), table, std::size(table));
}

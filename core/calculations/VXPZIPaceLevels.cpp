/*
 * Builds an athlete's ten running pace levels for a date by handing the threshold pace and a fixed
 * table of fractions to the base class.
 */
#include "calculations/VXPZIPaceLevels.h"

#include "vocabulary/VXGlobals.h"

#include <iterator>

VXClass VXPZIPaceLevels::classVXPZIPaceLevels("VXPZIPaceLevels", &VXPZIPaceLevels::createObject);

VXObject* VXPZIPaceLevels::createObject()
{
    return new VXPZIPaceLevels;
}

std::string VXPZIPaceLevels::title() const
{
    return "PZI Pace Levels";
}

void VXPZIPaceLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const& date)
{
    units = athleteUnits(athlete, kRUNPACE);
    // The slower bound comes first in each row, and each faster bound is the slower one of the row
    // above. With a threshold of 300, level 6 runs from 300 to 291.
    static FractionLevel const table[] = {
        {"10", "Speed", 0.86, 0.0},
        {"9", "Gray IV", 0.89, 0.86},
        {"8", "VO2max", 0.91, 0.89},
        {"7", "Gray III", 0.97, 0.91},
        {"6", "Thresh", 1.0, 0.97},
        {"5", "Gray II", 1.05, 1.0},
        {"4", "H Aero", 1.11, 1.05},
        {"3", "M Aero", 1.22, 1.11},
        {"2", "L Aero", 1.35, 1.22},
        {"1", "Gray", kOpen, 1.35},
    };
    setFractionLevels(athleteValue(athlete, vTRUNPACE, date), table, std::size(table));
}

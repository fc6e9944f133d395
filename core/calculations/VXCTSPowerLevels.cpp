/*
 * Offers a calculator under its title that sets the power units and empties the level list, so
 * results of an earlier calculation do not linger.
 */
#include "calculations/VXCTSPowerLevels.h"

#include "vocabulary/VXGlobals.h"

VXClass VXCTSPowerLevels::classVXCTSPowerLevels("VXCTSPowerLevels", &VXCTSPowerLevels::createObject);

VXObject* VXCTSPowerLevels::createObject()
{
    return new VXCTSPowerLevels;
}

std::string VXCTSPowerLevels::title() const
{
    return "CTS Power Levels";
}

void VXCTSPowerLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const&)
{
    units = athleteUnits(athlete, kPOWER);
    levels.clear();
}

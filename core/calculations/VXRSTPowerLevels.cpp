/*
 * Sets the power units and leaves the level list empty, so level() gives -1 for every value and
 * levelsText() gives no text.
 */
#include "calculations/VXRSTPowerLevels.h"

#include "vocabulary/VXGlobals.h"

VXClass VXRSTPowerLevels::classVXRSTPowerLevels("VXRSTPowerLevels", &VXRSTPowerLevels::createObject);

VXObject* VXRSTPowerLevels::createObject()
{
    return new VXRSTPowerLevels;
}

std::string VXRSTPowerLevels::title() const
{
    return "RST Sport Power Levels";
}

void VXRSTPowerLevels::calculateLevels(VXAthleteDocument* athlete, VXDate const&)
{
    units = athleteUnits(athlete, kPOWER);
    levels.clear();
}

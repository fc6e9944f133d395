#pragma once

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "runtime/VXClass.h"

// Coggan Classic Power Levels: Fixed fractions of the threshold power "sftp" in force on the date.
class VXCogganClassicPowerLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject();
    static VXClass classVXCogganClassicPowerLevels;

    void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) override;
    std::string title() const override;
};

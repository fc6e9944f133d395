#pragma once

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "runtime/VXClass.h"

// CTS Power Levels: offered by name, with no levels of its own.
class VXCTSPowerLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject();
    static VXClass classVXCTSPowerLevels;

    void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) override;
    std::string title() const override;
};

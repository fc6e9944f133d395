#pragma once

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "runtime/VXClass.h"

// USA Cycling Heart Rate Levels: Fractions of the maximum heart rate "mhr" in force on the date.
class VXUSACHeartRateLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject();
    static VXClass classVXUSACHeartRateLevels;

    void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) override;
    std::string title() const override;
};

#pragma once

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "runtime/VXClass.h"

// Friel Heart Rate Levels: Fractions of the threshold heart rate "thr" in force on the date.
class VXFrielHeartRateLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject();
    static VXClass classVXFrielHeartRateLevels;

    void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) override;
    std::string title() const override;
};

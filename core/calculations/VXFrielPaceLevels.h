#pragma once

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "runtime/VXClass.h"

// Friel Pace Levels: Fractions of the threshold run pace "tpace" in force on the date, fastest first; each level runs
// from its slower bound down to its faster one.
class VXFrielPaceLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject();
    static VXClass classVXFrielPaceLevels;

    void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) override;
    std::string title() const override;
};

#pragma once

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "runtime/VXClass.h"

#include <vector>

class VXPowerDuration;

// Coggan Individualized Power Levels: a power-duration model fitted to the athlete's mean-maximal
// power of the 90 days up to the date places the upper bounds at the model's power for durations
// taken from the model itself; the lower levels are fractions of the model's threshold power.
// Fitting is costly, so the levels of each athlete and date are kept, together with a stamp of
// the athlete's settings and of the workouts they came from; a change to either fits them again.
class VXCogganOptimizedPowerLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject();
    static VXClass classVXCogganOptimizedPowerLevels;

    void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) override;
    std::string title() const override;

    // The nine levels of a fitted model; false (and no levels) when the model is not valid or a
    // duration cannot be worked out.
    static bool levelsFromModel(VXPowerDuration const& model, std::vector<VXTrainingLevel>& levels);
    // Forgets every kept result.
    static void clearCache();
};

#pragma once

#include "calculations/VXTrainingLevel.h"
#include "runtime/VXObject.h"

#include <string>
#include <vector>

class VXAthleteDocument;
class VXDate;

// One training-level scheme and the levels it last worked out for an athlete and a date. The
// levels are held most intense first: index 0 is the highest level, index count() - 1 the
// lowest. Each object serves one user on one thread.
class VXTrainingLevelCalculatorBase : public VXObject {
public:
    VXTrainingLevelCalculatorBase();
    ~VXTrainingLevelCalculatorBase() override;

    // Replaces the levels with the scheme's levels for the athlete (never null) at the date.
    virtual void calculateLevels(VXAthleteDocument* athlete, VXDate const& date) = 0;
    virtual std::string title() const = 0;

    unsigned int count() const { return static_cast<unsigned int>(levels.size()); }
    // Out-of-range indexes give the empty text, or the not-available value.
    std::string name(unsigned int i) const;
    std::string description(unsigned int i) const;
    double fromLevel(unsigned int i) const;
    double toLevel(unsigned int i) const;
    // Index of the first level that holds the value, or -1 when none does (NaN included).
    int level(double value) const;

protected:
    std::vector<VXTrainingLevel> levels;
};

// A new calculator of the scheme registered under the key (compared exactly), made by class
// name through the class registry; null for an unknown key. The caller owns it.
VXTrainingLevelCalculatorBase* trainingLevelsCalculator(std::string const& key);

#pragma once

#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "data/VXVector.h"
#include "runtime/VXClass.h"
#include "runtime/VXDate.h"

#include <memory>

// Training-level schemes of the tests, put under the class names of the keys "cogganclassic"
// and "ctspower" in place of the real schemes, so that the expression functions can be tested
// against levels that change from day to day.
namespace statstest {

// A power scheme of the tests: from day serial 40000 on it has seven levels, before that six;
// its threshold is 200 W plus the day serial modulo 100, so that the bounds change every day.
class TestPowerLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject() { return new TestPowerLevels; }
    void calculateLevels(VXAthleteDocument*, VXDate const& date) override
    {
        ++calculations;
        levels.clear();
        double const ftp = threshold(date);
        bool const seven = date.serial() >= 40000;
        if (seven)
            levels.emplace_back("7", "Neuromuscular", 1.5 * ftp, VXVector::notAvailable, 1.5, VXVector::notAvailable);
        levels.emplace_back("6", "Anaerobic", 1.2 * ftp, seven ? 1.5 * ftp : VXVector::notAvailable, 1.2, VXVector::notAvailable);
        levels.emplace_back("5", "VO2max", 1.05 * ftp, 1.2 * ftp, 1.05, 1.2);
        levels.emplace_back("4", "Threshold", 0.9 * ftp, 1.05 * ftp, 0.9, 1.05);
        levels.emplace_back("3", "Tempo", 0.75 * ftp, 0.9 * ftp, 0.75, 0.9);
        levels.emplace_back("2", "Endurance", 0.55 * ftp, 0.75 * ftp, 0.55, 0.75);
        levels.emplace_back("1", "Recovery", 0.2 * ftp, 0.55 * ftp, 0.2, 0.55);
    }
    std::string title() const override { return "Test Power Levels"; }
    static double threshold(VXDate const& date) { return 200 + date.serial() % 100; }
    static inline int calculations = 0;
};

// A scheme that never has levels.
class TestEmptyLevels : public VXTrainingLevelCalculatorBase {
public:
    static VXObject* createObject() { return new TestEmptyLevels; }
    void calculateLevels(VXAthleteDocument*, VXDate const&) override { levels.clear(); }
    std::string title() const override { return "Test Empty Levels"; }
};

inline VXClass classTestPowerLevels("VXCogganClassicPowerLevels", &TestPowerLevels::createObject);
inline VXClass classTestEmptyLevels("VXCTSPowerLevels", &TestEmptyLevels::createObject);

// Puts the test schemes in place of the real ones under their class names (the real schemes
// register first, from the library); true when the key then makes a test scheme.
inline bool testSchemesRegistered()
{
    if (VXClass::_mapClasses) {
        (*VXClass::_mapClasses)["VXCogganClassicPowerLevels"] = &classTestPowerLevels;
        (*VXClass::_mapClasses)["VXCTSPowerLevels"] = &classTestEmptyLevels;
    }
    std::unique_ptr<VXTrainingLevelCalculatorBase> probe(trainingLevelsCalculator("cogganclassic"));
    return dynamic_cast<TestPowerLevels*>(probe.get()) != nullptr;
}

} // namespace statstest

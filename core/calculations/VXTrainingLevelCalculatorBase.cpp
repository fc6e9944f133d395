#include "calculations/VXTrainingLevelCalculatorBase.h"

#include "data/VXVector.h"
#include "runtime/VXClass.h"


VXTrainingLevelCalculatorBase::VXTrainingLevelCalculatorBase() = default;

VXTrainingLevelCalculatorBase::~VXTrainingLevelCalculatorBase() = default;

std::string VXTrainingLevelCalculatorBase::name(unsigned int i) const
{
    return i < levels.size() ? levels[i].name : std::string();
}

std::string VXTrainingLevelCalculatorBase::description(unsigned int i) const
{
    return i < levels.size() ? levels[i].description : std::string();
}

double VXTrainingLevelCalculatorBase::fromLevel(unsigned int i) const
{
    return i < levels.size() ? levels[i].from : VXVector::notAvailable;
}

double VXTrainingLevelCalculatorBase::toLevel(unsigned int i) const
{
    return i < levels.size() ? levels[i].to : VXVector::notAvailable;
}

int VXTrainingLevelCalculatorBase::level(double value) const
{
    for (size_t i = 0; i < levels.size(); ++i) {
        VXTrainingLevel const& l = levels[i];
        bool const holds = l.to >= l.from ? (l.from <= value && value < l.to) : (l.to <= value && value < l.from);
        if (holds)
            return static_cast<int>(i);
    }
    return -1;
}

VXTrainingLevelCalculatorBase* trainingLevelsCalculator(std::string const& key)
{
    struct Scheme {
        char const* key;
        char const* className;
    };
    static Scheme const schemes[] = {
        {"cogganoptimized", "VXCogganOptimizedPowerLevels"},
        {"cogganclassic", "VXCogganClassicPowerLevels"},
        {"ctspower", "VXCTSPowerLevels"},
        {"rstpower", "VXRSTPowerLevels"},
        {"cogganhr", "VXCogganHeartRateLevels"},
        {"frielhr", "VXFrielHeartRateLevels"},
        {"usachr", "VXUSACHeartRateLevels"},
        {"bcfhr", "VXBCFHeartRateLevels"},
        {"frielpace", "VXFrielPaceLevels"},
        {"pzipace", "VXPZIPaceLevels"},
    };
    for (Scheme const& scheme : schemes) {
        if (key != scheme.key)
            continue;
        VXObject* object = VXClass::createObject(scheme.className);
        auto* calculator = dynamic_cast<VXTrainingLevelCalculatorBase*>(object);
        if (!calculator)
            delete object;
        return calculator;
    }
    return nullptr;
}

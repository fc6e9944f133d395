#include "calculations/VXTrainingLevelCalculatorBase.h"

#include "workout/VXDocumentBase.h"

#if __has_include("athlete/VXAthleteDocument.h")
#include "athlete/VXAthleteDocument.h"

VXDocumentBase const* VXTrainingLevelCalculatorBase::athleteAsDocument(VXAthleteDocument const* athlete)
{
    return athlete;
}

VXDocumentBase* VXTrainingLevelCalculatorBase::athleteAsDocument(VXAthleteDocument* athlete)
{
    return athlete;
}
#else
// Until the athlete document is part of the build, an athlete document reaches the schemes as
// the document base it derives from (its first and only base).
VXDocumentBase const* VXTrainingLevelCalculatorBase::athleteAsDocument(VXAthleteDocument const* athlete)
{
    return reinterpret_cast<VXDocumentBase const*>(athlete);
}

VXDocumentBase* VXTrainingLevelCalculatorBase::athleteAsDocument(VXAthleteDocument* athlete)
{
    return reinterpret_cast<VXDocumentBase*>(athlete);
}
#endif

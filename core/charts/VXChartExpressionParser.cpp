#include "charts/VXChartExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "evaluators/VXWorkoutExpressionParser.h"
#include "workout/VXWorkoutDocument.h"

VXExpressionParser* newChartExpressionParser(VXDocumentBase* document)
{
    // Chart configuration validates on the calling thread, so the evaluators get no thread.
    if (dynamic_cast<VXWorkoutDocument*>(document))
        return new VXWorkoutExpressionParser(nullptr);
    if (dynamic_cast<VXAthleteDocument*>(document))
        return new VXAthleteExpressionParser(nullptr);
    return nullptr;
}

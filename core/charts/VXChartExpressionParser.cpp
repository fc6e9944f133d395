#include "charts/VXChartExpressionParser.h"

#include "athlete/VXAthleteDocument.h"
#include "expressions/VXExpressionParser.h"
#include "workout/VXWorkoutDocument.h"

VXExpressionParser* newChartExpressionParser(VXDocumentBase* document)
{
    // TODO(evaluators): VXWorkoutExpressionParser and VXAthleteExpressionParser (built without
    // a thread) once the document evaluators land; the base parser stands in until then.
    if (dynamic_cast<VXWorkoutDocument*>(document) || dynamic_cast<VXAthleteDocument*>(document))
        return new VXExpressionParser(std::string(), nullptr);
    return nullptr;
}

/*
 * Runs a chart build with the athlete evaluator, from construction until destruction waits for it.
 */
#include "chartviews/VXAthleteChartThread.h"

#include "athlete/VXAthleteDocument.h"
#include "evaluators/VXAthleteExpressionParser.h"

VXAthleteChartThread::VXAthleteChartThread(VXGraphWidget* widget, VXGraphConfig const* config,
                                           VXAthleteDocument* document, std::list<std::string> const& rangeTags,
                                           SportSet const& sports)
    : VXChartThread(widget, config, document, rangeTags, sports)
{
    run();
}

VXAthleteChartThread::~VXAthleteChartThread()
{
    // Waiting only in the base destructor would be too late: the worker may still call this
    // class's newExpressionParser.
    wait();
}

VXExpressionParser* VXAthleteChartThread::newExpressionParser(VXThread* thread)
{
    return new VXAthleteExpressionParser(thread);
}

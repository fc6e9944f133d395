/*
 * Prepares a workout chart build on the main thread by copying the widget's geometry and newest
 * zoom state, then starts the worker.
 */
#include "chartviews/VXWorkoutChartThread.h"

#include "evaluators/VXWorkoutExpressionParser.h"
#include "workout/VXWorkoutDocument.h"

VXWorkoutChartThread::VXWorkoutChartThread(VXGraphWidget* widget, VXGraphConfig const* config,
                                           VXWorkoutDocument* document, std::list<std::string> const& rangeTags)
    : VXChartThread(widget, config, document, rangeTags, SportSet())
{
    // Main thread: everything the worker would otherwise read from the widget.
    if (widget) {
        _interior = widget->interiorRect();
        _layout = widget->layoutRect();
        // A layout rectangle without area falls back to the interior.
        if (!(_layout.width() > 0 && _layout.height() > 0))
            _layout = _interior;
        if (!widget->zoomHistory().empty()) {
            _hasZoom = true;
            _zoom = widget->zoomHistory().back();
        }
    }
    run();
}

VXWorkoutChartThread::~VXWorkoutChartThread()
{
    // The worker calls this class's overrides and reads its members, so it must finish before they
    // are destroyed.
    wait();
}

VXExpressionParser* VXWorkoutChartThread::newExpressionParser(VXThread* thread)
{
    return new VXWorkoutExpressionParser(thread);
}

#pragma once

#include "chartviews/VXChartThread.h"
#include "chartviews/VXGraphWidget.h"
#include "runtime/VXRect.h"

class VXWorkoutDocument;
class VXYAxisGraphContent;

// The chart thread of workout charts: evaluates with the workout evaluator and builds the
// stacked chart, the workout's timeline wrapped into rows at one x unit per pixel. What the
// stacked build needs of its widget (the area, the newest zoom state) is copied on the main
// thread by the constructor, so the worker never reads or lays out the widget. Starts its
// worker as the last step of its construction.
class VXWorkoutChartThread : public VXChartThread {
public:
    VXWorkoutChartThread(VXGraphWidget* widget, VXGraphConfig const* config, VXWorkoutDocument* document,
                         std::list<std::string> const& rangeTags);
    ~VXWorkoutChartThread() override;

    VXExpressionParser* newExpressionParser(VXThread* thread) override;
    void buildStackedChart(RangeList const& ranges) override;

    // What the constructor took from the widget.
    VXRect const& widgetArea() const { return _interior; }

    // Sets automatic ends of a y axis from its plots, within the units' bounds.
    static void autoScale(VXYAxisGraphContent* axis);

private:
    // The chart layout of the widget, applied to this thread's own tree only.
    void layoutOwnChart(VXGraphContent* chart) const;

    VXRect _interior;
    VXRect _layout;
    bool _hasZoom = false;
    VXGraphWidget::ZoomState _zoom;
};

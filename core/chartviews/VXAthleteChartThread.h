#pragma once

#include "chartviews/VXChartThread.h"

class VXAthleteDocument;

// The chart thread of athlete charts: evaluates with the athlete-level evaluator. Starts its
// worker as the last step of its construction.
class VXAthleteChartThread : public VXChartThread {
public:
    VXAthleteChartThread(VXGraphWidget* widget, VXGraphConfig const* config, VXAthleteDocument* document,
                         std::list<std::string> const& rangeTags, SportSet const& sports);
    ~VXAthleteChartThread() override;

    VXExpressionParser* newExpressionParser(VXThread* thread) override;
};

#pragma once

#include "chartviews/VXReportBlock.h"
#include "charts/VXGraphConfig.h"
#include "runtime/VXPoint.h"
#include "runtime/VXThread.h"
#include "runtime/VXStringHelpers.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VXAnnotationContent;
class VXContent;
class VXDataFrame;
class VXDocumentBase;
class VXExpressionParser;
class VXFacetContent;
class VXGraphContent;
class VXGraphWidget;
class VXPlotContent;
class VXRangeItemBase;
class VXUnits;
class VXXAxisGraphContent;
class VXYAxisGraphContent;

// The background build of one chart or text report. The constructor runs on the main thread and
// copies everything the worker reads: the configuration, the range tags, the sport filter, the
// hidden-series flags and clones of the selected ranges (the document's own ranges change under
// the main thread). The worker builds the drawing tree or the report blocks and posts
// ("chartthread", "completed", unique id) to its widget unless it was told to quit.
class VXChartThread : public VXThread {
public:
    using RangeList = std::vector<VXRangeItemBase*>;
    using SportSet = std::set<std::string, InsensitiveCompare>;

    VXChartThread(VXGraphWidget* widget, VXGraphConfig const* config, VXDocumentBase* document,
                  std::list<std::string> const& rangeTags, SportSet const& sports);
    ~VXChartThread() override;

    unsigned int thread() override;

    virtual VXExpressionParser* newExpressionParser(VXThread* thread) = 0;
    virtual void buildChart(RangeList const& ranges);
    virtual void buildStackedChart(RangeList const& ranges);
    virtual VXFacetContent* createFacet(VXContent* parent, VXDataSeriesConfig const& series,
                                        VXRangeItemBase const* range);
    virtual VXPlotContent* createPlot(VXFacetContent* facet, VXDataSeriesConfig const& series,
                                      VXRangeItemBase const* range, VXVector const& x, VXVector const& y,
                                      VXPoint const& shift, unsigned int rangeIndex, unsigned int rangeCount);
    virtual VXYAxisGraphContent* createYAxis(VXUnits const& units, VXDataSeriesConfig const& series,
                                             VXFacetContent* facet);
    virtual VXXAxisGraphContent* createXAxis(VXUnits const& units, std::string const& key, VXFacetContent* facet);

    // New lists of new range items (the caller owns both), made from the clones taken at
    // construction: mode 0 merges overlapping ranges, modes 1 and 2 copy them.
    RangeList combineRanges(std::list<std::string> const& tags) const;
    RangeList copyRanges(std::list<std::string> const& tags) const;

    VXPlotContent* addPlotToFacet(VXFacetContent* facet, VXDataSeriesConfig const& series,
                                  VXRangeItemBase const* range, VXVector const& x, VXVector const& y,
                                  VXPoint const& shift, unsigned int rangeIndex, unsigned int rangeCount);
    VXAnnotationContent* addAnnotationToFacet(VXFacetContent* facet, VXDataSeriesConfig const& series,
                                              VXRangeItemBase const* range, VXVector const& x, VXVector const& y,
                                              VXPoint const& shift);
    // Returns the given frame, or a smoothed new one after deleting the given one.
    VXDataFrame* gaussianSmooth(VXDataFrame* frame, double sigma, double width);

    void groupDataSeries(std::list<VXDataSeriesConfig>& output) const;
    void buildReport(RangeList const& ranges);
    void buildReportFacet(VXReportBlock& block);
    void buildReportFacetStrings(VXReportBlock& block);
    void buildReportFacetNumbers(VXReportBlock& block);

    // The built tree, handed over once the worker has finished; null before that or when there
    // is none. The caller owns what it gets.
    VXGraphContent* chart();
    std::string uniqueId() const { return _uniqueId; }
    std::string displayError() const { return _displayError; }
    std::list<VXReportBlock>::const_iterator beginBlock() const { return _blocks.begin(); }
    std::list<VXReportBlock>::const_iterator endBlock() const { return _blocks.end(); }

    VXGraphConfig const& config() const { return _config; }
    SportSet const& sports() const { return _sports; }
    std::list<std::string> const& rangeTags() const { return _rangeTags; }
    bool isSeriesHidden(std::string const& seriesTag) const;
    // The tree under construction (worker only).
    VXGraphContent* chartUnderConstruction() const { return _chart; }

protected:
    VXGraphWidget* widget() const { return _widget; }
    VXDocumentBase* document() const { return _document; }
    VXGraphConfig& mutableConfig() { return _config; }
    void setDisplayError(std::string const& text) { _displayError = text; }
    // Replaces the tree under construction (stacked builds).
    void setChart(VXGraphContent* chart);

private:
    void axisPass(VXFacetContent* facet);
    void xAxisPass(VXXAxisGraphContent* axis);
    void lateEvaluation(VXXAxisGraphContent* axis);
    void yAxisPass(VXYAxisGraphContent* axis);
    VXRangeItemBase const* cloneForTag(std::string const& tag) const;

    VXGraphWidget* _widget;
    VXGraphConfig _config;
    VXDocumentBase* _document;
    std::list<std::string> _rangeTags;
    SportSet _sports;
    std::map<std::string, bool> _hiddenSeries;
    std::list<VXReportBlock> _blocks;
    VXGraphContent* _chart = nullptr;
    std::string _uniqueId;
    std::string _displayError;
    // Clones of the selected ranges (and "all"), taken on the main thread; keyed by tag.
    std::map<std::string, std::unique_ptr<VXRangeItemBase>> _rangeClones;
    // The range item each plot was evaluated on, for the late evaluation.
    std::map<VXPlotContent const*, VXRangeItemBase const*> _plotRanges;
};

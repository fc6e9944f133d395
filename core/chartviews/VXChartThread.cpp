/*
 * Carries one build from its snapshot to the hand-over of its result. The worker's thread() picks
 * the ranges by ranges mode, sorts them, passes them to the chart or report build, deletes them
 * and then posts the completion. The receiver takes the finished tree with chart(); until then
 * this object owns it. The range clones stay untouched in their map, and each build works on
 * further clones of them.
 */
#include "chartviews/VXChartThread.h"

#include "chartviews/VXGraphWidget.h"
#include "drawing/VXGraphContent.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXStringPairs.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

VXChartThread::VXChartThread(VXGraphWidget* widget, VXGraphConfig const* config, VXDocumentBase* document,
                             std::list<std::string> const& rangeTags, SportSet const& sports)
    : VXThread("chartthread"), _widget(widget), _document(document), _rangeTags(rangeTags), _sports(sports)
{
    VXDocumentHost* app = theDocumentHost();
    _uniqueId = app->uniqueIdentifier();
    if (config) {
        _config = *config;
        if (VXHomeDocument* home = app->homeDocument()) {
            for (auto it = _config.beginDataSeries(); it != _config.endDataSeries(); ++it) {
                // The flag is kept per chart and series, under a key such as "a:b" for
                // configuration tag a and series tag b. Text that is no number converts to 0, so
                // the series counts as shown.
                VXStringPairs& state = home->widgetState(stringFormat("%s:%s", _config.tag().c_str(), it->tag().c_str()));
                _hiddenSeries[it->tag()] = std::atoi(state["hidden"].c_str()) != 0;
            }
        }
    }
    // The worker never reads the document's ranges: the main thread changes them while it runs.
    if (_document) {
        std::list<std::string> wanted = _rangeTags;
        // Highlight mode plots the rALL range whatever is selected, so its clone is needed even
        // when its tag is not in the list.
        if (_config.rangesMode() == VXGraphConfig::RangesHighlight)
            wanted.push_back(rALL);
        for (std::string const& tag : wanted) {
            // A tag listed twice is cloned once.
            if (_rangeClones.count(tag))
                continue;
            if (VXRangeItemBase* copy = _document->copyRangeByTag(tag))
                _rangeClones[tag].reset(copy);
        }
    }
}

VXChartThread::~VXChartThread()
{
    // The worker writes the tree and reads the clones, so neither may be released before it has
    // ended.
    wait();
    if (_chart) {
        _chart->setDestroyContent();
        delete _chart;
        _chart = nullptr;
    }
}

bool VXChartThread::isSeriesHidden(std::string const& seriesTag) const
{
    auto it = _hiddenSeries.find(seriesTag);
    return it != _hiddenSeries.end() && it->second;
}

void VXChartThread::setChart(VXGraphContent* chart)
{
    // Without this check, passing the current tree would delete it and then keep the dangling
    // pointer.
    if (_chart == chart)
        return;
    if (_chart) {
        _chart->setDestroyContent();
        delete _chart;
    }
    // The keys point to plots of the tree just deleted.
    _plotRanges.clear();
    _chart = chart;
}

VXRangeItemBase const* VXChartThread::cloneForTag(std::string const& tag) const
{
    auto it = _rangeClones.find(tag);
    return it == _rangeClones.end() ? nullptr : it->second.get();
}

VXGraphContent* VXChartThread::chart()
{
    // The finished check keeps the caller from taking a tree the worker is still building.
    // Ownership moves out with the pointer, so a second call returns null.
    if (!isFinished() || !_chart)
        return nullptr;
    VXGraphContent* result = _chart;
    _chart = nullptr;
    return result;
}

unsigned int VXChartThread::thread()
{
    // Unless told to quit, a build always ends with a completion, so its widget never stays busy.
    if (!_document) {
        _displayError = "This chart cannot be built because no athlete or workout is shown.";
    } else {
        RangeList ranges;
        bool known = true;
        switch (_config.rangesMode()) {
        case VXGraphConfig::RangesCombine:
            ranges = combineRanges(_rangeTags);
            break;
        case VXGraphConfig::RangesOverlap:
        case VXGraphConfig::RangesFacet:
            ranges = copyRanges(_rangeTags);
            break;
        case VXGraphConfig::RangesHighlight:
            // Cloned once more because the list's items are deleted after the build, while the map
            // keeps its own.
            if (VXRangeItemBase const* all = cloneForTag(rALL))
                ranges.push_back(all->clone());
            break;
        default:
            known = false;
            _displayError = "This chart cannot be built because its ranges mode is unknown.";
            break;
        }
        if (known) {
            // The sort is stable, so ranges that compare equal stay in the order of the selection.
            if (_document->documentLevel() == xATHLETELEVEL)
                std::stable_sort(ranges.begin(), ranges.end(), rangeDescendingPredicate);
            else
                std::stable_sort(ranges.begin(), ranges.end(), rangeAscendingPredicate);
            if (_config.configType() == VXGraphConfig::Report)
                buildReport(ranges);
            else if (_config.configType() == VXGraphConfig::Chart)
                buildChart(ranges);
        }
        // The map points into the ranges deleted next, so it is emptied first.
        _plotRanges.clear();
        for (VXRangeItemBase* range : ranges)
            delete range;
        _document = nullptr;
    }
    if (isQuit() || !_widget)
        return 0;
    _widget->dispatchGuiAction(tag(), mCOMPLETED, _uniqueId);
    return 0;
}

VXChartThread::RangeList VXChartThread::copyRanges(std::list<std::string> const& tags) const
{
    RangeList result;
    for (std::string const& tag : tags) {
        // The transient range gets no plot of its own here; combineRanges makes no such exception.
        if (tag == rTRANSIENT)
            continue;
        if (VXRangeItemBase const* range = cloneForTag(tag))
            result.push_back(range->clone());
    }
    return result;
}

namespace {

// A range being merged, with its sample bounds. Both bounds are inclusive and mean something only
// when bounded is set.
struct Combined {
    VXRangeItemBase* range;
    unsigned int first;
    unsigned int last;
    bool bounded;
};

} // namespace

// Each new range absorbs the kept ranges it overlaps and then joins the list, so bounded entries
// never overlap one another. One pass is enough: growing over an overlapping entry adds only
// samples of that entry, which no other entry shares.
VXChartThread::RangeList VXChartThread::combineRanges(std::list<std::string> const& tags) const
{
    std::list<Combined> result;
    for (std::string const& tag : tags) {
        VXRangeItemBase const* source = cloneForTag(tag);
        if (!source)
            continue;
        Combined added{source->clone(), 0, 0, false};
        double const from = added.range->from();
        double const length = added.range->length();
        // A range without a start or a length has no sample bounds: it is kept as it is.
        if (from != DBL_MAX && length != DBL_MAX) {
            added.bounded = true;
            added.first = roundToUnsigned(from);
            // The last sample is inclusive: start 100 and length 50 give 100 to 149, so a range
            // starting at 150 does not overlap and stays separate.
            added.last = roundToUnsigned(from + length - 1);
            for (auto it = result.begin(); it != result.end();) {
                if (!it->bounded) {
                    ++it;
                    continue;
                }
                // Overlap means that the new range starts inside the kept one, ends inside it or
                // covers it on both sides.
                bool const overlap = (added.first >= it->first && added.first <= it->last) ||
                                     (added.last >= it->first && added.last <= it->last) ||
                                     (added.first < it->first && added.last > it->last);
                if (!overlap) {
                    ++it;
                    continue;
                }
                added.first = std::min(added.first, it->first);
                added.last = std::max(added.last, it->last);
                // Merging 120 to 199 with a kept 100 to 149 gives start 100 and length 199 - 100 +
                // 1 = 100.
                added.range->setFrom(added.first);
                added.range->setLength(static_cast<double>(added.last) - added.range->from() + 1);
                delete it->range;
                it = result.erase(it);
            }
        }
        // Ranges that merged with nothing get this name and tag too, so the tag no longer tells
        // the results apart or finds them in the document.
        added.range->setDisplayName("Combined");
        added.range->setTag("combined");
        result.push_back(added);
    }
    RangeList list;
    for (Combined const& c : result)
        list.push_back(c.range);
    return list;
}

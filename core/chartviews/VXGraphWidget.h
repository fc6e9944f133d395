#pragma once

#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"
#include "widgets/VXCustomScrollingWidget.h"

#include <cfloat>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

class VXChartThread;
class VXCursorContent;
class VXDocumentBase;
class VXFacetContent;
class VXGraphConfig;
class VXGraphContent;
class VXGraphSelection;
class VXPlotContent;
class VXReportWidget;
class VXRootWidget;
class VXXAxisGraphContent;
class VXYAxisGraphContent;

// The interactive chart widget: shows the drawing tree, the message or the text report that its
// chart thread built, and keeps the interaction state (cursor, anchor, range highlights, zoom
// history, hovered and clicked parts). Its kinds start the builds. Main thread only.
class VXGraphWidget : public VXCustomScrollingWidget {
public:
    using ZoomState = std::map<std::string, std::pair<double, double>>;

    explicit VXGraphWidget(VXCustomWidget* parent);
    ~VXGraphWidget() override;

    VX_DECLARE_ACTIONMAP()

    // --- What the kinds supply ---
    virtual void dropAnchor() = 0;
    virtual void transientSelectionChanged() = 0;
    virtual void update() = 0;
    virtual void updateHighlightWithRanges() = 0;
    virtual void onSaveRange() = 0;
    // Opens the range editor on the range whose highlight was clicked.
    virtual void onEditRange();

    // --- Overrides ---
    VXImage* createThumbnail() override;
    void destroyContent() override;
    void setVisible(bool visible) override;
    void onUpdateColors() override;
    bool onMouseDown(VXPoint point, unsigned int modifiers) override;
    bool onMouseDrag(VXPoint point) override;
    bool onMouseUp(VXPoint point, unsigned int modifiers) override;
    bool onMouseEnter(VXPoint point) override;
    bool onMouseMove(VXPoint point) override;
    bool onMouseExit(VXPoint point) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void copyToClipboard() override;
    void copyTextToClipboard() override;
    void layoutThis() override;
    void draw(VXDrawingContext* context) override;
    void onMouseLeaveContent(VXContent* node) override;

    // --- Build completion, highlights, layout ---
    void onThreadFinished(std::string const& uniqueId);
    void clearAllSelections();
    void clearSelection(std::string const& tag);
    void setRangeHighlight(std::string const& tag, std::string const& unitsTag, double from, double to,
                           std::string const& label, VXColor const& color);
    void layoutChart(VXGraphContent* graph);
    VXRect plotRectForFacet(VXFacetContent* facet) const;
    // The part of the chart layout that touches only the tree: safe on a chart thread's worker
    // for a tree it is building (with the interior rectangle and zoom state copied beforehand).
    static void fitChart(VXGraphContent* chart, VXRect const& interior, int dataSeriesMode);
    static void applyZoom(VXGraphContent* chart, ZoomState const& zoom);

    // --- Cursor ---
    void moveCursor(VXPoint const& point);
    void updateCursor();
    VXCursorContent* cursor(std::string const& key);

    // --- Menus and zoom ---
    void onClickedRange(VXPoint const& point);
    void onClickedSeries(VXPoint const& point);
    void onClickedXAxis(VXPoint const& point);
    void onClickedYAxis(VXPoint const& point);
    void onGraphPopup(std::string const& entry);
    void onZoomRange();
    void onZoomPrev();
    void onZoomAll();
    // The live axes of the built chart, for the axis pages; null when none (or, for x, when two
    // axes share the units).
    VXXAxisGraphContent* findXAxis(std::string const& unitsTag) const;
    VXYAxisGraphContent* findYAxis(std::string const& unitsTag) const;

    // The tag of the part hit by the last press; empty when none.
    std::string clickedContent() const;
    void setMinimumPlotHeight(float height) { _minimumPlotHeight = height; }
    float minimumPlotHeight() const { return _minimumPlotHeight; }

    // --- State, for the kinds and for tests ---
    VXChartThread* chartThread() const { return _chartThread; }
    VXDocumentBase* document() const { return _document; }
    VXReportWidget* reportWidget() const { return _reportWidget; }
    VXGraphContent* graph() const;
    VXGraphConfig* graphConfig() const;
    VXRootWidget* rootWidget();
    // The tags of the ranges the window's filter explorer selects.
    void selectedRangeTags(std::list<std::string>& tags);
    std::map<std::string, VXGraphSelection*> const& selections() const { return _selections; }
    std::vector<ZoomState> const& zoomHistory() const { return _zoomHistory; }
    std::map<std::string, VXCursorContent*> const& cursors() const { return _cursors; }
    VXContent* clickedNode() const { return _clickedContent; }
    VXContent* hoverSelectable() const { return _hoverSelectable; }
    VXFacetContent* hoverFacet() const { return _hoverFacet; }
    VXContent* hoverSoloContent() const { return _hoverSoloContent; }
    VXFacetContent* cursorFacet() const { return _cursorFacet; }
    VXPoint cursorPoint() const { return _cursorPoint; }
    double cursorValue() const { return _cursorValue; }
    VXFacetContent* anchorFacet() const { return _anchorFacet; }
    double anchorValue() const { return _anchorValue; }
    VXPoint mousePosition() const { return _mousePosition; }
    bool updatePending() const { return _updatePending; }

protected:
    // Opens the kind's range editor on the document's range with that tag; false when none.
    virtual bool editRangeWithTag(std::string const& tag) = 0;
    // The tag of the range whose highlight was clicked ("...|<tag>"); empty when none.
    std::string clickedRangeTag() const;
    // Once the drag is saved as the range with that tag: the drag ends, the window selects the
    // range, the owner announces it and its editor opens.
    void showSavedRange(VXDocumentBase* owner, std::string const& tag);

    // A new build replaces the held one: stops it (blocking until it has ended) and deletes it.
    void stopChartThread();
    void setChartThread(VXChartThread* thread) { _chartThread = thread; }
    void setUpdatePending(bool pending) { _updatePending = pending; }

    VXFacetContent* _cursorFacet = nullptr;
    VXPoint _cursorPoint = maxPoint;
    double _cursorValue = DBL_MAX;
    VXFacetContent* _anchorFacet = nullptr;
    VXPoint _anchorPoint = maxPoint;
    double _anchorValue = DBL_MAX;
    VXContent* _clickedContent = nullptr;
    std::vector<ZoomState> _zoomHistory;

private:
    void showMessage(std::string const& message);
    void showChart();
    void showReport();
    void pruneTrackedSeries();
    // Drops the widget's and the base's pointers to a node that is about to go.
    void forget(VXGraphSelection const* selection);
    bool plotNormallyVisible(VXPlotContent const* plot) const;
    void updateSolo(VXContent* candidate);
    VXContent* soloCandidate(VXContent* hit) const;
    void placeVerticalLine(VXFacetContent* facet, VXPlotContent* plot, VXRect const& plotRect, VXPoint const& point,
                           bool show, bool tracking);
    void placeHorizontalLine(VXFacetContent* facet, VXPlotContent* plot, VXRect const& plotRect,
                             VXPoint const& point, bool show, bool tracking);
    void storeLine(VXCursorContent* line, VXRect r, bool tracking);
    void invalidateRootRect(VXRect const& r);
    void showPopup(class VXPopupMenu& menu, VXPoint const& point);

    VXChartThread* _chartThread = nullptr;
    VXDocumentBase* _document = nullptr;
    VXReportWidget* _reportWidget = nullptr;
    VXPoint _mousePosition = maxPoint;
    float _minimumPlotHeight = 0;
    VXContent* _hoverSelectable = nullptr;
    VXFacetContent* _hoverFacet = nullptr;
    VXContent* _hoverSoloContent = nullptr;
    bool _updatePending = false;
    VXRect _lastLayoutRect;
    std::map<std::string, VXCursorContent*> _cursors;
    std::map<std::string, VXGraphSelection*> _selections;
};

/*
 * Shows the result of a chart thread as a chart, a report or a message, and handles cursor,
 * selection and zoom on top of it. When a build completes, onThreadFinished() waits for the
 * worker, destroys the old content and installs the new one before the thread object is deleted.
 * Highlights live in the facets of the current chart but belong to selections kept by tag, so they
 * are removed before the chart. Several members point into the content tree without owning it, and
 * destroyContent() resets them together. Mouse input moves the cursor, which together with an
 * anchor spans the transient range.
 */
#include "chartviews/VXGraphWidget.h"

#include "chartviews/VXChartHighlightContent.h"
#include "chartviews/VXChartThread.h"
#include "chartviews/VXCursorContent.h"
#include "chartviews/VXGraphSelection.h"
#include "charts/VXGraphConfig.h"
#include "drawing/VXFacetContent.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXLabelContent.h"
#include "drawing/VXPlotContent.h"
#include "drawing/VXXAxisGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXStringPairs.h"
#include "ui/VXPopupMenu.h"
#include "ui/VXReportWidget.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"
#include "widgets/VXImage.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

VX_BEGIN_ACTIONMAP(VXGraphWidget, VXCustomWidget)
VX_ACTION("chartthread", mCOMPLETED, onThreadFinished)
VX_END_ACTIONMAP()

VXGraphWidget::VXGraphWidget(VXCustomWidget* parent) : VXCustomScrollingWidget("BVNativeCustomScrollWidget", parent)
{
    if (VXRootWidget* r = rootWidget())
        _document = r->document();
    _reportWidget = new VXReportWidget(this);
    _reportWidget->setEnabled(false);
    _reportWidget->setVisible(false);
    // A plain content makes graph() return null, which the other methods read as no chart yet.
    setContent(new VXContent(nullptr));
    onUpdateColors();
}

VXGraphWidget::~VXGraphWidget()
{
    // The worker is stopped before anything it may be working with goes away. The selections
    // follow while the facets holding their contents still exist.
    stopChartThread();
    clearAllSelections();
    for (auto& entry : _cursors) {
        entry.second->setDestroyContent();
        delete entry.second;
    }
    _cursors.clear();
    stopChartThread();
}

VXRootWidget* VXGraphWidget::rootWidget()
{
    return dynamic_cast<VXRootWidget*>(root());
}

VXGraphContent* VXGraphWidget::graph() const
{
    return dynamic_cast<VXGraphContent*>(content());
}

VXGraphConfig* VXGraphWidget::graphConfig() const
{
    return dynamic_cast<VXGraphConfig*>(panelConfig());
}

void VXGraphWidget::stopChartThread()
{
    if (!_chartThread)
        return;
    // The worker must have ended before its object is deleted.
    _chartThread->quitAndWait();
    delete _chartThread;
    _chartThread = nullptr;
}

std::string VXGraphWidget::clickedContent() const
{
    return _clickedContent ? _clickedContent->tag() : std::string();
}

// A facet keeps its plot rectangle relative to itself. For a facet at 100, 50 with a plot at 10, 5
// the result starts at 110, 55, which can be compared with mouse points.
VXRect VXGraphWidget::plotRectForFacet(VXFacetContent* facet) const
{
    VXRect r = facet->plotRect();
    r.offset(facet->rect().origin());
    return r;
}

// --- Completion of a build ---

void VXGraphWidget::onThreadFinished(std::string const& uniqueId)
{
    // A completion may arrive after its thread was replaced. The id tells them apart, so an old
    // message cannot install the newer thread's unfinished result.
    if (!_chartThread || _chartThread->uniqueId() != uniqueId)
        return;
    if (_chartThread->isQuit())
        return;
    if (!theDocumentHost()->homeDocument()) {
        // The thread stays held, but the widget must not stay busy.
        setBusy(false);
        return;
    }
    VXGraphConfig* config = graphConfig();
    if (!config)
        return;
    // The completion is posted just before the worker returns: let it return before taking the tree.
    _chartThread->wait();
    _updatePending = false;
    // The old tree and all pointers into it go before new content is set. An error text then takes
    // precedence over chart and report.
    destroyContent();
    std::string const error = _chartThread->displayError();
    if (!error.empty())
        showMessage(error);
    else if (config->configType() == VXGraphConfig::Chart)
        showChart();
    else if (config->configType() == VXGraphConfig::Report)
        showReport();
    // destroyContent() deleted the highlights with their selections, so they are placed again, now
    // in the facets of the new chart.
    updateHighlightWithRanges();
    setBusy(false);
    // The hover pointers were reset too, so the last known mouse position is replayed to find what
    // lies under it now. maxPoint means that no position is known.
    if (_mousePosition != maxPoint)
        onMouseMove(_mousePosition);
    // The thread is kept until here because showChart() and showReport() read their results from
    // it.
    delete _chartThread;
    _chartThread = nullptr;
}

void VXGraphWidget::showMessage(std::string const& message)
{
    _reportWidget->setVisible(false);
    // The root is a graph content without facets, so code that walks the facets of graph() runs
    // and finds none.
    auto* root = new VXGraphContent(nullptr);
    setContent(root);
    auto* text = new VXContent(root);
    text->setText(message, 0);
    text->setHorzAlign(HorzAlignCenter);
    text->setVertAlign(VertAlignMiddle);
    text->setColorForState();
    text->setLineBreak(LineBreakWordWrap);
    text->setFont(theDocumentHost()->font(130, false, false, false));
    layoutChart(root);
    setContentSize(root->rect().size());
    invalidateContentRect(root);
}

void VXGraphWidget::showChart()
{
    _reportWidget->setVisible(false);
    VXGraphContent* root = _chartThread->chart();
    setContent(root);
    if (root) {
        layoutChart(root);
        setContentSize(root->rect().size());
        invalidateContentRect(root);
    }
    // Others are told only after the layout, when the axes and rectangles they may ask for are in
    // place.
    if (VXRootWidget* r = rootWidget())
        r->onUpdateWidgets(HINT_GRAPHLAYOUTCHANGED, nullptr);
    pruneTrackedSeries();
    updateCursor();
}

// Forgets the tracked series when the new chart has no visible plot for it. A stored "power|lap1"
// matches the plot tag "plot|power|lap1"; an entry that does not split into two parts is cleared
// as well.
void VXGraphWidget::pruneTrackedSeries()
{
    VXHomeDocument* home = theDocumentHost()->homeDocument();
    VXGraphConfig* config = graphConfig();
    if (!home || !config)
        return;
    VXStringPairs& state = home->widgetState(stringFormat("%s", config->tag().c_str()));
    // This is a reference into the stored state, so clearing it below changes the state itself.
    std::string& track = state["track"];
    std::vector<std::string> wanted;
    bool present = false;
    VXGraphContent* root = graph();
    if (root && splitString(track, '|', wanted) == 2) {
        for (auto f = root->firstChild(); f != root->lastChild() && !present; ++f) {
            auto* facet = dynamic_cast<VXFacetContent*>(*f);
            if (!facet)
                continue;
            for (auto c = facet->firstChild(); c != facet->lastChild() && !present; ++c) {
                auto* plot = dynamic_cast<VXPlotContent*>(*c);
                std::vector<std::string> parts;
                if (plot && plot->visible() && splitString(plot->tag(), '|', parts) == 3 && parts[1] == wanted[0] &&
                    parts[2] == wanted[1])
                    present = true;
            }
        }
    }
    if (!present)
        track.clear();
}

void VXGraphWidget::showReport()
{
    if (_reportWidget) {
        _reportWidget->clear();
        for (auto it = _chartThread->beginBlock(); it != _chartThread->endBlock(); ++it) {
            if (it->text.empty() || it->columns.empty())
                continue;
            // Tab stops are set anew for each block, as the number and kind of columns differ:
            // numbers align right, text left. Stop i belongs to column i, since each cell follows
            // a tab.
            _reportWidget->clearTabstops();
            for (size_t i = 0; i < it->columns.size(); ++i) {
                VXVector const& y = it->columns[i].y;
                TabstopType const type = y.hasStrings() ? TabstopLeft : (y.hasNumbers() ? TabstopRight : TabstopLeft);
                _reportWidget->setTabstopType(static_cast<unsigned int>(i), type);
            }
            _reportWidget->addText(it->text, nullptr);
        }
        _reportWidget->setVisible(true);
    }
    layout(false);
}

// --- Highlights and content ---

void VXGraphWidget::forget(VXGraphSelection const* selection)
{
    // Runs before the selection is deleted: afterwards these pointers would refer to freed
    // contents, and hasContent() could no longer tell which ones they were.
    if (_hoverSelectable && selection->hasContent(_hoverSelectable))
        _hoverSelectable = nullptr;
    if (_clickedContent && selection->hasContent(_clickedContent))
        _clickedContent = nullptr;
    for (VXContent* node : selection->contents())
        forgetContent(node);
}

void VXGraphWidget::clearSelection(std::string const& tag)
{
    auto it = _selections.find(tag);
    if (it == _selections.end())
        return;
    VXGraphSelection* selection = it->second;
    forget(selection);
    // The area is invalidated while the contents still have their rectangles; once they are
    // deleted, nothing tells what to repaint.
    selection->invalidate(this);
    _selections.erase(it);
    delete selection;
}

void VXGraphWidget::clearAllSelections()
{
    std::map<std::string, VXGraphSelection*> doomed;
    // The map is emptied first, so that no lookup during the loop can find a selection that is
    // already deleted.
    doomed.swap(_selections);
    for (auto& entry : doomed) {
        forget(entry.second);
        entry.second->invalidate(this);
        delete entry.second;
    }
}

// Shades the range in each facet whose x axis has the given units. A selection with the same tag
// is replaced and swapped ends are put in order. The selection stays registered even if no facet
// can show it.
void VXGraphWidget::setRangeHighlight(std::string const& tag, std::string const& unitsTag, double from, double to,
                                      std::string const& label, VXColor const& color)
{
    VXGraphContent* root = graph();
    if (!root)
        return;
    clearSelection(tag);
    if (from > to)
        std::swap(from, to);
    auto* selection = new VXGraphSelection(tag, unitsTag, from, to, label, color);
    _selections[tag] = selection;
    for (auto f = root->firstChild(); f != root->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        VXXAxisGraphContent* axis = facet ? facet->facetXAxis() : nullptr;
        if (!axis || !axis->units() || axis->units()->tag() != unitsTag)
            continue;
        // The range is cut to what the axis shows: 10 to 50 on an axis from 20 to 100 is shaded
        // from 20 to 50. A range wholly outside leaves hi below lo and is skipped.
        double const lo = std::max(from, axis->minScale());
        double const hi = std::min(to, axis->maxScale());
        if (!(hi > lo) || almostEqual(lo, hi))
            continue;
        VXRect const plot = facet->plotRect();
        float const x0 = axis->scale(lo);
        float const x1 = axis->scale(hi);
        auto* shade = new VXChartHighlightContent(facet);
        // The axis gives positions relative to the left edge of the plot, so the plot's own x is
        // added.
        shade->setRect(VXRect(plot.x() + x0, plot.y(), x1 - x0, plot.height()));
        selection->addContent(shade);
        invalidateContentRect(shade);
        if (!label.empty() && x0 >= 0 && x0 <= plot.width()) {
            auto* text = new VXLabelContent(facet);
            // onZoomRange() takes the range tag from behind the bar, and onMouseDown() looks for
            // the "range" prefix.
            text->setTag("range|" + tag);
            text->setText(label, 0);
            text->setLineBreak(LineBreakTruncateTail);
            if (VXDocumentHost* app = theDocumentHost())
                text->setTextColor(app->color(VXPlatform::ColorAxis));
            VXRect r = text->textBounds(maxSize);
            VXRect const band = shade->rect();
            float const line = text->font() ? text->font()->lineHeight() : 0;
            // The label sits one line above the shade: with the band at 20 and a line height of 12
            // it starts at 8. The cut to the facet then keeps a long label from running out of it.
            r.setOrigin(VXPoint(band.x(), band.y() - line));
            r.intersectRect(VXRect(0, 0, facet->rect().width(), facet->rect().height()));
            text->setRect(r);
            invalidateContentRect(text);
            selection->addContent(text);
        }
    }
}

void VXGraphWidget::destroyContent()
{
    // The selections delete contents that are attached to facets, so this must happen before the
    // base class destroys the facets.
    clearAllSelections();
    _hoverFacet = nullptr;
    _hoverSelectable = nullptr;
    _hoverSoloContent = nullptr;
    _anchorFacet = nullptr;
    _cursorFacet = nullptr;
    _clickedContent = nullptr;
    VXCustomScrollingWidget::destroyContent();
}

void VXGraphWidget::draw(VXDrawingContext* context)
{
    VXCustomScrollingWidget::draw(context);
    // The cursors are drawn after the base class so that their lines lie over the chart. An empty
    // rectangle hides a cursor.
    for (auto& entry : _cursors) {
        VXRect const r = entry.second->rect();
        if (r.width() > 0 && r.height() > 0)
            entry.second->draw(context);
    }
}

// --- Visibility, colours, updates ---

void VXGraphWidget::setVisible(bool visible)
{
    VXCustomScrollingWidget::setVisible(visible);
    // Makes up for a rebuild that onUpdateWidgets() put off while the widget was hidden.
    if (visible && _updatePending)
        update();
}

void VXGraphWidget::onUpdateColors()
{
    VXCustomScrollingWidget::onUpdateColors();
    VXDocumentHost* app = theDocumentHost();
    if (_reportWidget && app) {
        _reportWidget->setBackgroundColorX(app->color(VXPlatform::ColorBackground));
        _reportWidget->setAlternateBackgroundColor(app->color(VXPlatform::ColorBackgroundAlternate));
        _reportWidget->setTextColor(app->color(VXPlatform::ColorText));
    }
    for (auto& entry : _cursors)
        entry.second->onUpdateColors();
    if (VXContent* root = content())
        root->onUpdateColors();
}

void VXGraphWidget::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isMainThread())
        return;
    if (auto* text = dynamic_cast<VXStringObject*>(extra)) {
        // A string names the panel the update is meant for. An empty string, or an extra object of
        // another type, addresses every panel.
        VXPanelConfig* config = panelConfig();
        if (!text->value().empty() && (!config || text->value() != config->tag()))
            return;
    }
    bool const shown = widgetAndAncestorsVisible();
    // Only the first matching branch runs, so a cursor move combined with other hints just moves
    // the cursor. Cursor and transient hints are dropped while hidden; only a rebuild is
    // remembered.
    if (hints & HINT_CURSORMOVED) {
        if (shown)
            updateCursor();
    } else if (hints & HINT_TRANSIENTSELECTION) {
        if (shown)
            updateHighlightWithRanges();
    } else if (hints & 0xc40fu) {
        if (!shown) {
            _updatePending = true;
        } else {
            VXGraphConfig* config = graphConfig();
            // In highlight mode the ranges are shades over the same plots, so a changed range or
            // filter needs new shades but no new query.
            if ((hints & (HINT_FILTERSELECTED | HINT_RANGECHANGED)) && config &&
                config->rangesMode() == VXGraphConfig::RangesHighlight)
                updateHighlightWithRanges();
            else
                update();
        }
    }
}

// --- Mouse press, drag and release ---

bool VXGraphWidget::onMouseDown(VXPoint point, unsigned int modifiers)
{
    bool const handled = VXCustomScrollingWidget::onMouseDown(point, modifiers);
    if (busy())
        return handled;
    VXContent* root = content();
    _clickedContent = nullptr;
    if (root) {
        // The hit may be a child of something selectable, so the walk goes up to the nearest
        // selectable ancestor.
        for (VXContent* node = root->hitTest(point); node; node = node->parent()) {
            if (dynamic_cast<VXSelectableGraphContent*>(node)) {
                _clickedContent = node;
                break;
            }
        }
    }
    if (_clickedContent && !_clickedContent->tag().empty()) {
        std::string const tag = _clickedContent->tag();
        if (startsWith(tag, "range"))
            onClickedRange(point);
        else if (startsWith(tag, "series"))
            onClickedSeries(point);
        else if (startsWith(tag, "xaxis"))
            onClickedXAxis(point);
        else if (startsWith(tag, "yaxis"))
            onClickedYAxis(point);
        else if (startsWith(tag, "legend"))
            onClickedSeries(point);
    }
    VXGraphContent* chart = graph();
    if (!chart)
        return handled;
    for (auto f = chart->firstChild(); f != chart->lastChild(); ++f) {
        auto* facet = dynamic_cast<VXFacetContent*>(*f);
        if (!facet || !plotRectForFacet(facet).hasPoint(point))
            continue;
        // A press in a plot toggles tracking, so a click without a drag freezes or releases the
        // cursor. The anchor is dropped after the cursor has moved, as onMouseUp() compares the
        // two to tell a click from a drag.
        if (VXRootWidget* r = rootWidget())
            r->setGlobalCursorTracking(!r->globalCursorTracking());
        moveCursor(point);
        dropAnchor();
        break;
    }
    return handled;
}

bool VXGraphWidget::onMouseDrag(VXPoint point)
{
    VXCustomScrollingWidget::onMouseDrag(point);
    if (!busy() && content() && _anchorFacet && _anchorPoint != maxPoint) {
        // The press may just have switched tracking off; a drag needs it on, or onMouseUp() would
        // not finish the selection.
        if (VXRootWidget* r = rootWidget())
            r->setGlobalCursorTracking(true);
        moveCursor(point);
        transientSelectionChanged();
    }
    return true;
}

bool VXGraphWidget::onMouseUp(VXPoint point, unsigned int modifiers)
{
    VXCustomScrollingWidget::onMouseUp(point, modifiers);
    if (!content())
        return true;
    bool const menuKey = (modifiers & 2u) != 0;
    VXPopupMenu menu;
    menu.setTag("graphpopup");
    VXRootWidget* r = rootWidget();
    if (r && r->globalCursorTracking()) {
        moveCursor(point);
        // Exact: the two positions are the same snapped sample or they are not.
        bool const moved = _cursorFacet != _anchorFacet || !(_cursorPoint.x() == _anchorPoint.x());
        if (_anchorFacet && moved) {
            // A completed drag stops the cursor and first settles the transient range, so that
            // widgets reacting to the hint find its final extent.
            r->setGlobalCursorTracking(false);
            transientSelectionChanged();
            r->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
            if (menuKey) {
                menu.addItem("saverange", "Save Selection", 0);
                VXRangeItemBase* transient = _document ? _document->findRangeByTag(rTRANSIENT) : nullptr;
                if (transient)
                    menu.addItem("zoomrange", stringFormat("Zoom %s\n", transient->displayName().c_str()), 0);
            }
        }
    }
    if (menuKey) {
        // The general entries appear only when the drag added none, so the menu shows one set or
        // the other.
        if (menu.size() == 0) {
            unsigned int const noHistory = _zoomHistory.empty() ? 1u : 0u;
            menu.addItem("zoomprev", "Zoom Previous", noHistory);
            menu.addItem("zoomall", "Zoom Fit All", noHistory);
            menu.addSeparator();
            menu.addItem("cutrange", "Cut", 0);
            menu.addItem("copyrange", "Copy", 0);
            menu.addItem("pasterange", "Paste", 0);
        }
        menu.showMenu(this, point, AlignMenuLeft);
    }
    return true;
}

void VXGraphWidget::onMouseLeaveContent(VXContent* node)
{
    VXCustomScrollingWidget::onMouseLeaveContent(node);
}

// --- Clipboard and thumbnail ---

void VXGraphWidget::copyToClipboard()
{
    VXGraphConfig* config = graphConfig();
    if (!config)
        return;
    if (config->configType() == VXGraphConfig::Report)
        copyTextToClipboard();
    else if (config->configType() == VXGraphConfig::Chart)
        copyImageToClipboard(VXRect());
}

void VXGraphWidget::copyTextToClipboard()
{
    if (_reportWidget)
        _reportWidget->copyTextToClipboard();
}

VXImage* VXGraphWidget::createThumbnail()
{
    VXGraphConfig* config = graphConfig();
    if (!config)
        return nullptr;
    VXRect const large(0, 0, 1024, 576);
    std::unique_ptr<VXImage> full;
    // The live widget is laid out at 1024 by 576 for the picture, and each branch then returns to
    // the interior rectangle; without that the widget would keep the thumbnail layout. The result
    // is a quarter of each side, 256 by 144.
    layoutRectField() = large;
    if (config->configType() == VXGraphConfig::Report) {
        if (_reportWidget) {
            _reportWidget->setExteriorRect(large);
            full.reset(_reportWidget->imageFromWidget(large));
        }
        layoutRectField() = interiorRect();
        if (_reportWidget)
            _reportWidget->setExteriorRect(layoutRect());
    } else if (VXGraphContent* chart = graph()) {
        layoutChart(chart);
        full.reset(imageFromWidget(large));
        layoutRectField() = interiorRect();
        layoutChart(chart);
    } else {
        layoutRectField() = interiorRect();
    }
    return full ? full->scaleImage(VXSize(256, 144)) : nullptr;
}

// Axes are stored by units and key, and createXAxis() keys them by range. The result is null when
// no axis has the units and also when two have them.
VXXAxisGraphContent* VXGraphWidget::findXAxis(std::string const& unitsTag) const
{
    VXGraphContent* chart = graph();
    if (!chart)
        return nullptr;
    VXXAxisGraphContent* found = nullptr;
    for (auto it = chart->beginXAxis(); it != chart->endXAxis(); ++it) {
        if (it->first.first != unitsTag)
            continue;
        // Two axes of these units (different keys): no one live axis.
        if (found)
            return nullptr;
        found = it->second;
    }
    return found;
}

VXYAxisGraphContent* VXGraphWidget::findYAxis(std::string const& unitsTag) const
{
    VXGraphContent* chart = graph();
    return chart ? chart->findYAxis(unitsTag) : nullptr;
}

// --- Zoom ---

void VXGraphWidget::onGraphPopup(std::string const& entry)
{
    if (entry == "saverange")
        onSaveRange();
    else if (entry == "editrange")
        onEditRange();
    else if (entry == "zoomrange")
        onZoomRange();
    else if (entry == "zoomprev")
        onZoomPrev();
    else if (entry == "zoomall")
        onZoomAll();
}

void VXGraphWidget::onZoomRange()
{
    // The clicked range label names the range; otherwise it is the transient selection.
    std::string tag = rTRANSIENT;
    std::vector<std::string> parts;
    // A label tagged "range|lap2" splits into two parts and gives "lap2"; other contents leave the
    // transient range in place.
    if (_clickedContent && splitString(_clickedContent->tag(), '|', parts) == 2)
        tag = parts[1];
    std::unique_ptr<VXRangeItemBase> const range(_document ? _document->copyRangeByTag(tag) : nullptr);
    if (!range)
        return;
    ZoomState state;
    // The state holds start and end for the units of the range: a start of 600 and a length of 300
    // are stored as 600 to 900.
    state[range->unitsTag()] = {range->from(), range->from() + range->length()};
    _zoomHistory.push_back(state);
    layout(false);
}

void VXGraphWidget::onZoomPrev()
{
    // The oldest entry always stays, here and in onZoomAll(), so stepping back never empties the
    // history.
    if (_zoomHistory.size() < 2)
        return;
    _zoomHistory.pop_back();
    layout(false);
}

void VXGraphWidget::onZoomAll()
{
    while (_zoomHistory.size() > 1)
        _zoomHistory.pop_back();
    layout(false);
}

void VXGraphWidget::selectedRangeTags(std::list<std::string>& tags)
{
    tags.clear();
    VXRootWidget* r = rootWidget();
    if (!r)
        return;
    // The set orders its items by address, so the tags come out in no meaningful order. Without a
    // root widget the list is left empty.
    std::set<VXObject const*> selection;
    r->filterSelection(selection);
    for (VXObject const* item : selection)
        if (item)
            tags.push_back(item->tag());
}

/*
 * Builds the popup menus for whatever was clicked in a graph and carries out the editing of
 * ranges. Each menu starts from the clicked content, whose tag is a list of fields parted by bars,
 * such as range|x or legend|x|y, and the fields lead to the range or data series concerned.
 * Current settings come from the graph's configuration and from the widget state in the home
 * document. The menus only offer commands under item tags; apart from range editing, nothing here
 * changes a setting.
 */
#include "chartviews/VXGraphWidget.h"

#include "charts/VXGraphConfig.h"
#include "drawing/VXGraphContent.h"
#include "drawing/VXYAxisGraphContent.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringPairs.h"
#include "ui/VXMenuItem.h"
#include "ui/VXPopupMenu.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXRangeItemBase.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// One entry of a submenu: the tag identifies the command, the title is what the user reads, and
// the value is the setting as the series stores it.
struct Choice {
    char const* tag;
    char const* title;
    char const* value;
};

// Gives flag 2 to the choice whose value equals the current setting. With current "dot", the Dot
// item of the line styles gets 2 and the others 0; if no value matches, none is marked.
VXMenuItem submenu(char const* title, std::vector<Choice> const& choices, std::string const& current)
{
    VXMenuItem menu("", title, 0);
    for (Choice const& c : choices)
        menu.addItem(c.tag, c.title, current == c.value ? 2u : 0u);
    return menu;
}

// Keeps a menu from opening with a separator when the sections before it were left out.
void separateIfNeeded(VXPopupMenu& menu)
{
    if (menu.size() > 0)
        menu.addSeparator();
}

} // namespace

// All the menus share this one tag, and three of them use the item tag "configure", so an item tag
// alone does not tell what kind of content was clicked.
void VXGraphWidget::showPopup(VXPopupMenu& menu, VXPoint const& point)
{
    menu.setTag("graphpopup");
    menu.showMenu(this, point, AlignMenuLeft);
}

// Offers saving for the transient selection and editing for a user's own range; other ranges get
// neither. The point is ignored, since the menu hangs below the clicked content.
void VXGraphWidget::onClickedRange(VXPoint const&)
{
    std::vector<std::string> parts;
    if (!_clickedContent || !_document || splitString(_clickedContent->tag(), '|', parts) != 2)
        return;
    // This is a copy owned by the method and gone when it returns, so only strings taken from it
    // go into the menu.
    std::unique_ptr<VXRangeItemBase> const range(_document->copyRangeByTag(parts[1]));
    if (!range)
        return;
    std::string const name = range->displayName();
    VXPopupMenu menu;
    if (parts[1] == rTRANSIENT) {
        menu.addItem("saverange", "Save Selection", 0);
        menu.addSeparator();
    } else if (range->hasTag(rUSER)) {
        menu.addItem("editrange", stringFormat("Edit %s\n", name.c_str()), 0);
        menu.addSeparator();
    }
    VXGraphConfig* config = graphConfig();
    if (config && config->layoutMode() != VXGraphConfig::LayoutStacked) {
        // Flag 1 is set on both items while there is no zoom to go back to.
        unsigned int const zoomFlags = _zoomHistory.empty() ? 1u : 0u;
        menu.addItem("zoomrange", stringFormat("Zoom %s\n", name.c_str()), 0);
        menu.addItem("zoomprev", "Zoom Previous", zoomFlags);
        menu.addItem("zoomall", "Zoom Fit All", zoomFlags);
    }
    menu.addSeparator();
    menu.addItem("cutrange", "Cut", 0);
    menu.addItem("copyrange", "Copy", 0);
    menu.addItem("pasterange", "Paste", 0);
    // The rect is converted to the coordinates of the root content, and the menu opens at its
    // lower left corner: a rect at y 40 with height 20 puts it at 60.
    VXRect const r = _clickedContent->convertToAncestor(content(), _clickedContent->rect());
    showPopup(menu, VXPoint(r.x(), r.y() + r.height()));
}

// Accepts series|s, which names a series alone, and legend|s|r, which names a series within one
// range. Any other tag shows no menu.
void VXGraphWidget::onClickedSeries(VXPoint const& point)
{
    std::vector<std::string> parts;
    if (!_clickedContent)
        return;
    unsigned int const n = splitString(_clickedContent->tag(), '|', parts);
    std::string seriesTag, rangeTag;
    if (n == 2 && parts[0] == "series") {
        seriesTag = parts[1];
    } else if (n == 3 && parts[0] == "legend") {
        seriesTag = parts[1];
        rangeTag = parts[2];
    } else {
        return;
    }
    VXGraphConfig* config = graphConfig();
    if (!config)
        return;
    // The clicked content can name a series the configuration does not hold; then there is nothing
    // to describe and no menu.
    auto series = config->findDataSeriesByTag(seriesTag);
    if (series == config->endDataSeries())
        return;
    bool hidden = false;
    bool tracked = false;
    // Hiding is kept per graph and series under the key graph:series, tracking once per graph
    // under the graph's tag alone. Without a home document both items stay unmarked. A missing
    // "hidden" entry reads as 0 through atoi, which means shown.
    if (VXHomeDocument* home = theDocumentHost()->homeDocument()) {
        hidden = std::atoi(home->widgetState(stringFormat("%s:%s", config->tag().c_str(), seriesTag.c_str()))["hidden"]
                               .c_str()) != 0;
        std::vector<std::string> track;
        // The entry has the form series|range, and both fields must match: the same series tracked
        // in another range does not count.
        tracked = splitString(home->widgetState(stringFormat("%s", config->tag().c_str()))["track"], '|', track) == 2 &&
                  track[0] == seriesTag && track[1] == rangeTag;
    }
    VXPopupMenu menu;
    // Only a legend click supplies a range, and the cursor tracks one series in one range, so a
    // click on the series itself leaves these items out.
    if (!rangeTag.empty()) {
        separateIfNeeded(menu);
        menu.addItem("trackitem", "Track with cursor", tracked ? 2u : 0u);
        menu.addItem("hideitem", "Hide", hidden ? 2u : 0u);
    }
    std::string const type = series->chartType();
    // The style submenus apply to series drawn as lines; other chart types go straight to the
    // configure item.
    if (type == "line" || type == "squareline") {
        separateIfNeeded(menu);
        menu.addItem(submenu("Line style",
                             {{"linestylesolid", "Solid", "solid"},
                              {"linestyledot", "Dot", "dot"},
                              {"linestyledash", "Dash", "dash"},
                              {"linestylenone", "None", "none"}},
                             series->lineStyle()));
        menu.addItem(submenu("Line weight",
                             {{"lineweightthin", "Thin", "thin"},
                              {"lineweightmedium", "Medium", "medium"},
                              {"lineweightthick", "Thick", "thick"}},
                             series->lineWeight()));
        menu.addItem(submenu("Symbol style",
                             {{"symbolstylecircle", "Circle", "circle"},
                              {"symbolstylesquare", "Square", "square"},
                              {"symbolstyletriangle", "Triangle", "triangle"},
                              {"symbolstylenone", "None", "none"}},
                             series->symbolStyle()));
        menu.addItem(submenu("Symbol size",
                             {{"symbolsizesmall", "Small", "small"},
                              {"symbolsizemedium", "Medium", "medium"},
                              {"symbolsizelarge", "Large", "large"}},
                             series->symbolSize()));
    }
    separateIfNeeded(menu);
    menu.addItem("configure", stringFormat("Configure %s...", series->title().c_str()), 0);
    showPopup(menu, point);
}

void VXGraphWidget::onClickedXAxis(VXPoint const& point)
{
    VXPopupMenu menu;
    menu.addItem("configure", "Configure...", 0);
    showPopup(menu, point);
}

// Needs a y axis with units, because the grid line setting is looked up by the tag of the units.
// Units without a name get the shorter title.
void VXGraphWidget::onClickedYAxis(VXPoint const& point)
{
    VXGraphConfig* config = graphConfig();
    auto* axis = dynamic_cast<VXYAxisGraphContent*>(_clickedContent);
    if (!config || !axis || !axis->units())
        return;
    VXUnits const* units = axis->units();
    VXAxisConfig const* axisConfig = config->yAxisConfig(units->tag());
    std::string const title = units->name().empty()
                                  ? std::string("Always Show Grid Lines")
                                  : stringFormat("Always Show Grid Lines for %s", units->name().c_str());
    VXPopupMenu menu;
    menu.addItem("showgridlines", title, axisConfig->gridlines() ? 2u : 0u);
    menu.addSeparator();
    menu.addItem("configure", "Configure...", 0);
    showPopup(menu, point);
}

// Returns the second field of a two-field tag, so range|x gives x. With nothing clicked, or
// another number of fields, the result is empty.
std::string VXGraphWidget::clickedRangeTag() const
{
    std::vector<std::string> parts;
    if (_clickedContent && splitString(_clickedContent->tag(), '|', parts) == 2)
        return parts[1];
    return std::string();
}

// Widgets are told of a change only when editRangeWithTag() reports success.
void VXGraphWidget::onEditRange()
{
    if (!editRangeWithTag(clickedRangeTag()))
        return;
    if (VXRootWidget* r = rootWidget())
        r->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

// Turns a selection just saved into an ordinary selected range and opens it for editing. The owner
// must not be null, while the root widget may be missing.
void VXGraphWidget::showSavedRange(VXDocumentBase* owner, std::string const& tag)
{
    VXRootWidget* r = rootWidget();
    if (r)
        r->setGlobalCursorTracking(true);
    // The drag anchor is cleared before transientSelectionChanged(), so that anything reading it
    // there finds no selection under way.
    _anchorFacet = nullptr;
    _anchorPoint = maxPoint;
    _anchorValue = DBL_MAX;
    transientSelectionChanged();
    if (r)
        r->addRangeToSelection(tag);
    // The owner hears of the new range before the editor opens. The root widget is told after
    // editing, whatever its result, because the range was new in any case.
    owner->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
    editRangeWithTag(tag);
    if (r)
        r->onUpdateWidgets(HINT_RANGECHANGED, nullptr);
}

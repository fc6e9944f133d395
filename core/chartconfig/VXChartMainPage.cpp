/*
 * Runs the page list of a chart's configuration dialog and swaps in the page that belongs to the
 * selected row. A selection reaches onSelectionChanged, which hides the other pages, builds the
 * wanted one through createPage if _pages lacks it, and lays out both side by side. Adding,
 * deleting and moving a series edit the graph configuration directly and then call changed(); the
 * announcement comes back through onUpdateWidgets, which refreshes the row source and keeps the
 * selection on the same tag. Grid rows are plain numbers that shift with each edit, so the code
 * carries tags across a refresh and looks the row up again afterwards.
 */
#include "chartconfig/VXChartMainPage.h"

#include "chartconfig/VXChartXAxisPage.h"
#include "chartconfig/VXChartYAxisPage.h"
#include "chartconfig/VXBasicGeneralPage.h"
#include "chartconfig/VXChartGeneralPage.h"
#include "chartconfig/VXSpecialChartGeneralPage.h"
#include "chartconfig/VXLinkedChartsPage.h"
#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "dialogs/VXDialogFrameBase.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "ui/VXButtonWidget.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"
#include "widgets/VXVirtualGridWidget.h"

#include <algorithm>
#include <climits>

VX_BEGIN_ACTIONMAP(VXChartMainPage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_ACTION("objectlist", "changed", onSelectionChanged)
VX_ACTION("objectlist", "gridadd", onAddButtonClicked)
VX_ACTION("objectlist", "griddelete", onDeleteButtonClicked)
VX_ACTION("objectlist", "gridup", onMoveUpButtonClicked)
VX_ACTION("objectlist", "griddown", onMoveDownButtonClicked)
VX_END_ACTIONMAP()

namespace {

// Matches by prefix, so "series" alone and "series@1" both pass, while a tag shorter than six
// characters fails on the size test.
bool isSeriesTag(std::string const& tag)
{
    return tag.size() >= 6 && tag.compare(0, 6, "series") == 0;
}

} // namespace

VXChartMainPage::VXChartMainPage(VXCustomWidget* parent, VXCustomWidget* chartWidget, VXChartDocument* chart,
                                 std::string const& initialPage)
    : VXChartPageBase(parent, "dialogpage", chart, chartWidget), _dataSource(chart), _initialPage(initialPage)
{
    config = "objectlist, VXVirtualGridWidget, 2, 1, 20, 20, , \"\"\n"
             "cancel, VXButtonWidget, 31, 21, 10, 1.5, , \"Close\"\n";
}

// Members are destroyed before the base class, so _dataSource would be gone by the time the base
// lets go of the child widgets.
VXChartMainPage::~VXChartMainPage()
{
    // The grid goes with the children; it must not ask a source that is already gone.
    if (_pageList)
        _pageList->setDataSource(nullptr);
}

// The row source holds its own chart pointer and each kept page has another, so clearing the
// base's pointer is not enough. The pages stay in _pages; with a null chart their graphConfig()
// returns null.
void VXChartMainPage::forgetChart()
{
    VXChartPageBase::forgetChart();
    _dataSource.setChartDocument(nullptr);
    for (auto const& entry : _pages)
        if (auto* page = dynamic_cast<VXChartPageBase*>(entry.second))
            page->forgetChart();
}

void VXChartMainPage::onInitialUpdate(std::string const&)
{
    // A missing grid leaves _pageList null, which the other methods test before they use it.
    _pageList = dynamic_cast<VXVirtualGridWidget*>(childWithTag("objectlist"));
    if (!_pageList)
        return;
    _pageList->setHeaderVisible(false);
    _pageList->addColumn("object", static_cast<ColumnType>(0), static_cast<ColumnAlign>(0), translate("Object"), 20);
    for (char const* button : {"gridadd", "griddelete", "gridup", "griddown"})
        _pageList->enableButton(button, true);
    _pageList->setDataSource(&_dataSource);
    _dataSource.refresh();
    _pageList->redraw();
    // The requested page may have no row in this chart, reported as UINT_MAX; the first row is
    // selected then.
    unsigned int row = _dataSource.rowForTag(_initialPage);
    if (row == UINT_MAX)
        row = 0;
    _pageList->selectRow(row, false);
}

// Turns the selected row number into its tag. A row at or past the row count means no selection
// and gives an empty string, for which findPage finds nothing.
std::string VXChartMainPage::selectedPage() const
{
    if (!_pageList)
        return std::string();
    unsigned int const row = _pageList->selectedRow();
    if (row >= _pageList->rowCount())
        return std::string();
    return _pageList->textForCell(row, "tag");
}

void VXChartMainPage::selectPage(std::string const& tag)
{
    if (!_pageList)
        return;
    unsigned int const row = _pageList->findRow("tag", tag, 0);
    if (row != UINT_MAX)
        _pageList->selectRow(row, false);
}

VXDialogPageBase* VXChartMainPage::findPage(std::string const& tag) const
{
    auto const it = _pages.find(tag);
    return it == _pages.end() ? nullptr : it->second;
}

// Takes over the new page: it is either entered in _pages or deleted here, so callers must use the
// returned pointer and not the one they passed in. The entry is made before initialize(), so code
// run from there can already find the page by its tag.
VXDialogPageBase* VXChartMainPage::registerPage(std::string const& tag, VXDialogPageBase* page)
{
    // A page whose peer could not be made never joined the main page: nothing would own it.
    if (page->parent() != this) {
        delete page;
        return nullptr;
    }
    _pages[tag] = page;
    page->setVisible(false);
    page->initialize();
    return page;
}

// Reduces the tag to a kind and builds the matching page. Axis tags carry a unit behind a
// five-character prefix, so "xaxiskm" gives kind "xaxis" and unit "km", and plain "xaxis" gives an
// empty unit. The full tag stays the key in _pages, which gives each axis unit a page of its own.
// Other kinds return null unless an override supplies the page.
VXDialogPageBase* VXChartMainPage::createPage(std::string const& tag)
{
    VXChartDocument* chart = chartDocument();
    std::string kind = tag;
    if (tag.compare(0, 5, "xaxis") == 0)
        kind = "xaxis";
    else if (tag.compare(0, 5, "yaxis") == 0)
        kind = "yaxis";
    std::string const unit = tag.size() > 5 ? tag.substr(5) : std::string();
    VXDialogPageBase* page = nullptr;
    if (kind == "basicmain")
        page = new VXBasicGeneralPage(this, tag, chart);
    else if (kind == "horzmain" || kind == "stackedmain" || kind == "lanesmain")
        page = new VXSpecialChartGeneralPage(this, tag, chart);
    else if (kind == "chartmain")
        page = new VXChartGeneralPage(this, tag, chart);
    else if (kind == "linkedcharts")
        page = new VXLinkedChartsPage(this, tag, chart);
    else if (kind == "xaxis")
        page = new VXChartXAxisPage(this, tag, chart, unit, chartWidget());
    else if (kind == "yaxis")
        page = new VXChartYAxisPage(this, tag, chart, unit, chartWidget());
    return page ? registerPage(tag, page) : nullptr;
}

// An empty tag just hides the pages and updates the buttons. A page is built once but gets the
// "visible" action each time it is selected, so state that can change between visits belongs in
// that handler.
void VXChartMainPage::onSelectionChanged(std::string const& tag)
{
    for (auto const& entry : _pages)
        if (entry.first != tag)
            entry.second->setVisible(false);
    if (!tag.empty()) {
        VXDialogPageBase* page = findPage(tag);
        if (!page)
            page = createPage(tag);
        if (page) {
            page->setVisible(true);
            layout(false);
            std::string title;
            if (_pageList) {
                unsigned int const row = _pageList->selectedRow();
                title = _pageList->textForCell(row, "object");
            }
            page->setStringValue("pagetitle", title);
            std::string const own = page->tag();
            page->action(own, "visible", "");
        }
    }
    updateButtons(tag);
}

// Without a graph configuration no button applies. For a row that is not a series, delete and the
// two move buttons go off and the add button is left as it is.
void VXChartMainPage::updateButtons(std::string const& tag)
{
    if (!chartDocument() || !_pageList)
        return;
    VXGraphConfig* graph = graphConfig();
    if (!graph) {
        for (char const* button : {"gridadd", "griddelete", "gridup", "griddown"})
            _pageList->enableButton(button, false);
        return;
    }
    if (!isSeriesTag(tag)) {
        for (char const* button : {"griddelete", "gridup", "griddown"})
            _pageList->enableButton(button, false);
        return;
    }
    // A seventh character of '@' marks a fixed series, which can be moved but not deleted.
    _pageList->enableButton("griddelete", !(tag.size() >= 7 && tag[6] == '@'));
    int const count = static_cast<int>(graph->countDataSeries());
    int const index = graph->dataSeriesOrderByTag(tag);
    if (count < 2) {
        _pageList->enableButton("gridup", false);
        _pageList->enableButton("griddown", false);
    } else {
        // With three series, index 0 can only go down, index 2 can only go up (2 + 1 == 3), and
        // index 1 can go both ways.
        _pageList->enableButton("gridup", index != 0);
        _pageList->enableButton("griddown", index + 1 != count);
    }
}

// Checks just the page on show; a selection without a page counts as valid.
bool VXChartMainPage::validatePage()
{
    pageValid = true;
    if (VXDialogPageBase* page = findPage(selectedPage()))
        if (!page->validatePage())
            pageValid = false;
    return pageValid;
}

// Puts the page to the right of the grid and sizes this widget around both, using the grid's x as
// left margin, gap and right margin. With x 10, grid width 200 and page width 400, the page starts
// at 220 and the total width is 630. The grid is as tall as the page but at least ten text lines.
// The enclosing frame is laid out last, once the new size is set.
void VXChartMainPage::layoutThis()
{
    VXCustomWidget::layoutThis();
    VXDialogPageBase* page = findPage(selectedPage());
    auto* cancel = dynamic_cast<VXButtonWidget*>(childWithTag("cancel"));
    auto* grid = dynamic_cast<VXVirtualGridWidget*>(childWithTag("objectlist"));
    if (!page || !cancel || !grid)
        return;
    VXRect g = grid->exteriorRect();
    VXRect const p = page->exteriorRect();
    cancel->setVisible(false);
    page->setExteriorRect(VXRect(2 * g.x() + g.width(), g.y(), p.width(), p.height()));
    float const line = grid->font() ? grid->font()->lineHeight() : 0;
    g.setHeight(std::max(p.height(), 10 * line));
    grid->setExteriorRect(g);
    VXRect self = exteriorRect();
    self.setWidth(3 * g.x() + g.width() + p.width());
    self.setHeight(2 * g.y() + g.height());
    setExteriorRect(self);
    if (auto* frame = dynamic_cast<VXDialogFrameBase*>(parent()))
        frame->layout(false);
}

void VXChartMainPage::onAddButtonClicked(std::string const&)
{
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return;
    // A new series takes the x units of the last existing one, so it shares that series' x axis.
    std::string unitsx;
    if (graph->countDataSeries() > 0)
        unitsx = std::prev(graph->endDataSeries())->unitsxTag();
    auto const series = graph->newDataSeries();
    series->setUnitsxTag(unitsx);
    std::string const added = series->tag();
    changed();
    // The row exists once changed() has led to a refresh of the source. If the tag is not found,
    // UINT_MAX fails the comparison and the selection stays.
    unsigned int const row = _dataSource.rowForTag(added);
    if (_pageList && row < _dataSource.rowCount())
        _pageList->selectRow(row, false);
}

void VXChartMainPage::onDeleteButtonClicked(std::string const&)
{
    VXGraphConfig* graph = graphConfig();
    std::string const tag = selectedPage();
    if (!graph || !isSeriesTag(tag) || !_pageList)
        return;
    // The default workout chart keeps its fixed series itself.
    if (tag.size() >= 7 && tag[6] == '@')
        return;
    // Remembered before the removal, since the tag will have no row afterwards.
    unsigned int const row = _pageList->selectedRow();
    graph->removeDataSeriesByTag(tag);
    chartDocument()->setDocumentModified(true);
    auto const it = _pages.find(tag);
    if (it != _pages.end()) {
        VXDialogPageBase* page = it->second;
        // Unlisted before it is deleted and before changed() runs, so findPage cannot hand out a
        // dangling pointer during the update.
        _pages.erase(it);
        delete page;
    }
    changed();
    // Past the end after the last rows went: the last row that is left.
    unsigned int const count = _dataSource.rowCount();
    // The same row number now holds the following entry. If row 5 was deleted and five rows
    // remain, 5 is past the end and row 4 is taken.
    unsigned int target = row;
    if (count == 0)
        target = UINT_MAX;
    else if (target >= count)
        target = count - 1;
    _pageList->selectRow(target, true);
}

// Moves the series one place and keeps it selected. The source is refreshed and the tag reselected
// before changed(), because onUpdateWidgets reads the selected tag from the row number: with the
// old row still selected it would pick up the neighbour that moved into it.
void VXChartMainPage::moveSeries(std::string const& tag, bool up)
{
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return;
    if (up)
        graph->moveDataSeriesUpByTag(tag);
    else
        graph->moveDataSeriesDownByTag(tag);
    chartDocument()->setDocumentModified(true);
    _dataSource.refresh();
    if (_pageList)
        _pageList->redraw();
    selectPage(tag);
    changed();
}

void VXChartMainPage::onMoveUpButtonClicked(std::string const& tag)
{
    moveSeries(tag, true);
}

void VXChartMainPage::onMoveDownButtonClicked(std::string const& tag)
{
    moveSeries(tag, false);
}

// Ignores calls off the main thread, then reacts only to a configuration change whose extra names
// this chart's file. An empty name is refused even if the chart's own file name is empty.
void VXChartMainPage::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXPlatform* app = theVXPlatform();
    if (!app || !app->isMainThread())
        return;
    VXCustomWidget::onUpdateWidgets(hints, extra);
    VXChartDocument* chart = chartDocument();
    auto* name = dynamic_cast<VXStringObject*>(extra);
    if (!chart || !_pageList || !(hints & HINT_CHARTCONFIGCHANGED) || !name || name->value().empty() ||
        name->value() != chart->filename())
        return;
    // Has to be read before the refresh, while the row numbers still match the selection. If the
    // series moves from row 4 to row 3, the tag leads to 3 and that row is selected.
    std::string const selected = selectedPage();
    unsigned int const before = _dataSource.rowForTag(selected);
    _dataSource.refresh();
    _pageList->redraw();
    unsigned int const after = _dataSource.rowForTag(selected);
    if (after != before)
        _pageList->selectRow(after, false);
}

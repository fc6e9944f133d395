/*
 * Builds the page list of the chart configuration dialog from the chart's configuration. refresh()
 * throws the old rows away and adds new ones through addPage(), going as far as the kind of panel
 * allows; the grid then reads them by row number and column tag. The rows are a snapshot, so a
 * change to the series or their units shows only after another refresh().
 */
#include "chartconfig/VXChartDialogDataSource.h"

#include "charts/VXChartDocument.h"
#include "charts/VXDocumentPanelConfig.h"
#include "charts/VXGraphConfig.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <climits>
#include <set>

VXChartDialogDataSource::VXChartDialogDataSource(VXChartDocument* chart) : _chartDocument(chart) {}

VXChartDialogDataSource::~VXChartDialogDataSource() = default;

std::string VXChartDialogDataSource::textForCell(unsigned int row, std::string const& tag)
{
    // A row past the end gives an empty text, so a grid asking with an old row number after the
    // list shrank does no harm.
    if (row >= _rows.size())
        return std::string();
    if (tag == "tag")
        return _rows[row].first;
    if (tag == "object")
        return _rows[row].second;
    return std::string();
}

unsigned int VXChartDialogDataSource::rowCount()
{
    return static_cast<unsigned int>(_rows.size());
}

void VXChartDialogDataSource::addPage(std::string const& tag, std::string const& text)
{
    _rows.emplace_back(tag, text);
}

unsigned int VXChartDialogDataSource::rowForTag(std::string const& tag) const
{
    for (size_t row = 0; row < _rows.size(); ++row)
        if (_rows[row].first == tag)
            return static_cast<unsigned int>(row);
    return UINT_MAX;
}

void VXChartDialogDataSource::refresh()
{
    // Clearing comes first, so a missing chart or configuration leaves an empty list and not the
    // rows of the previous one.
    _rows.clear();
    VXPanelConfig* config = _chartDocument ? _chartDocument->config() : nullptr;
    if (!config)
        return;
    addPage(config->mainPage(), translate("Chart Settings"));
    addPage("linkedcharts", translate("Linked Charts"));
    if (dynamic_cast<VXDocumentPanelConfig*>(config)) {
        addPage("document", translate("Document"));
        return;
    }
    auto* graph = dynamic_cast<VXGraphConfig*>(config);
    if (!graph)
        return;
    // Sets give one axis row per unit, in order of unit tag: three series that share a Y unit add
    // three series rows but one Y axis row.
    std::set<std::string> xUnits;
    std::set<std::string> yUnits;
    for (auto it = graph->beginDataSeries(); it != graph->endDataSeries(); ++it) {
        // A series without a title is listed under a general name, while its tag still identifies
        // the page.
        addPage(it->tag(), it->title().empty() ? translate("Data Series") : it->title());
        if (!it->unitsxTag().empty())
            xUnits.insert(it->unitsxTag());
        if (!it->unitsyTag().empty())
            yUnits.insert(it->unitsyTag());
    }
    // A report lists its series but no axes.
    if (graph->configType() != VXGraphConfig::Chart)
        return;
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    for (std::string const& unit : yUnits) {
        VXUnits const* units = home->unitsWithTag(unit);
        addPage(stringFormat("yaxis%s", units->tag().c_str()), stringFormat("Y Axis: %s", units->name().c_str()));
    }
    for (std::string const& unit : xUnits) {
        VXUnits const* units = home->unitsWithTag(unit);
        addPage(stringFormat("xaxis%s", units->tag().c_str()), stringFormat("X Axis: %s", units->name().c_str()));
    }
}

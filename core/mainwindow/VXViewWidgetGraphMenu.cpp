/*
 * Carries out the commands of a graph's popup menu on the selected chart, using the part of the
 * graph that was clicked. The shown panel gives that part as text, which is split at '|' into
 * fields such as legend, series tag and item. Tracking and hiding are stored in the home document,
 * while styles and gridlines change the chart's configuration and mark the chart modified. Both
 * kinds of change end in one HINT_CHARTCONFIGCHANGED to the window; a command that changes nothing
 * returns before it.
 */
#include "mainwindow/VXViewWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXAxisConfig.h"
#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "chartviews/VXGraphWidget.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXStringPairs.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXMenubarWidget.h"

#include <cstdlib>
#include <vector>

namespace {

// A style entry: longer than its prefix and beginning with it.
bool isStyleEntry(std::string const& entry, char const* prefix)
{
    // "lineweightthick" has 15 characters against the 10 of "lineweight" and passes; the bare
    // prefix does not, as it names no style.
    std::string const p(prefix);
    return entry.size() > p.size() && entry.compare(0, p.size(), p) == 0;
}

std::string styleFor(std::string const& entry)
{
    if (isStyleEntry(entry, "lineweight"))
        return entry == "lineweightmedium" ? "medium" : entry == "lineweightthick" ? "thick" : "thin";
    if (isStyleEntry(entry, "linestyle"))
        return entry == "linestylenone"   ? "none"
               : entry == "linestyledot"  ? "dot"
               : entry == "linestyledash" ? "dash"
                                          : "solid";
    if (isStyleEntry(entry, "symbolsize"))
        return entry == "symbolsizemedium" ? "medium" : entry == "symbolsizelarge" ? "large" : "small";
    // Reached for whatever the three prefixes above did not take, so the caller must have checked
    // for "symbolstyle" first. In each group an unknown ending gets the last value, here "circle".
    return entry == "symbolstylenone"       ? "none"
           : entry == "symbolstylesquare"   ? "square"
           : entry == "symbolstyletriangle" ? "triangle"
                                            : "circle";
}

} // namespace

void VXViewWidget::onGraphmenuClicked(std::string const& extra)
{
    auto* window = dynamic_cast<VXRootWidget*>(root());
    VXAthleteDocument* athlete = window ? window->athleteDocument() : nullptr;
    if (!athlete || !_tabBar)
        return;
    VXChartDocument* chart = athlete->findChart(_level, sportFolder(), _tabBar->selectedItemTag());
    auto* config = chart ? dynamic_cast<VXGraphConfig*>(chart->config()) : nullptr;
    if (!config)
        return;
    auto const* graph = dynamic_cast<VXGraphWidget const*>(_currentPanel);
    std::string const clicked = graph ? graph->clickedContent() : std::string();
    std::vector<std::string> fields;
    splitString(clicked, '|', fields);
    // Three fields are needed because fields[1] and fields[2] are read below without another
    // check.
    bool const legend = fields.size() >= 3 && fields[0] == "legend";
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;

    if (extra == "configure") {
        // For "legend|speed" the dialog gets "speed", and other clicks are passed on whole.
        // Nothing has changed yet, so no hint follows.
        configureChart(chart->filename(), fields.size() >= 2 && fields[0] == "legend" ? fields[1] : clicked);
        return;
    }
    // Tracking and hiding live in the home document's widget state, written here on the main
    // thread only; chart threads copy what they need when they are made.
    if (extra == "trackitem") {
        if (!legend || !home)
            return;
        // A click on "legend|speed|avg" stores "speed|avg". The same click again clears it and
        // another item replaces it, so each configuration tag has at most one tracked item.
        std::string const item = fields[1] + "|" + fields[2];
        std::string& track = home->widgetState(config->tag())["track"];
        track = track == item ? std::string() : item;
        home->setModifiedByWindowSettings();
    } else if (extra == "hideitem") {
        if (!legend || !home)
            return;
        std::string& hidden = home->widgetState(stringFormat("%s:%s", config->tag().c_str(), fields[1].c_str()))["hidden"];
        // An unset value reads as 0 and becomes "1"; the next click turns it back to "0". The key
        // holds only the series tag, not the item.
        hidden = std::atoi(hidden.c_str()) == 0 ? "1" : "0";
        home->setModifiedByWindowSettings();
    } else if (isStyleEntry(extra, "lineweight") || isStyleEntry(extra, "linestyle") ||
               isStyleEntry(extra, "symbolsize") || isStyleEntry(extra, "symbolstyle")) {
        std::string seriesTag;
        if (legend || (fields.size() >= 2 && fields[0] == "series"))
            seriesTag = fields[1];
        auto const series = config->findDataSeriesByTag(seriesTag);
        // The end iterator stands for "not found" and must not be dereferenced by the setters
        // below.
        if (series == config->endDataSeries())
            return;
        std::string const style = styleFor(extra);
        if (isStyleEntry(extra, "lineweight"))
            series->setLineWeight(style);
        else if (isStyleEntry(extra, "linestyle"))
            series->setLineStyle(style);
        else if (isStyleEntry(extra, "symbolsize"))
            series->setSymbolSize(style);
        else
            series->setSymbolStyle(style);
        chart->setDocumentModified(true);
    } else if (extra == "showgridlines") {
        // A text shorter than five characters fails the comparison, so substr(5) cannot go out of
        // range. "yaxis2" leaves "2" as the axis to look up.
        if (clicked.compare(0, 5, "yaxis") != 0)
            return;
        VXAxisConfig* axis = config->yAxisConfig(clicked.substr(5));
        if (!axis)
            return;
        axis->setGridlines(!axis->gridlines());
        chart->setDocumentModified(true);
    } else {
        return;
    }
    // A view that receives this hint looks the string up as a chart name to refresh its panel and
    // tab.
    VXStringObject changed(config->tag());
    window->onUpdateWidgets(HINT_CHARTCONFIGCHANGED, &changed);
}

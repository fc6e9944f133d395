/*
 * Edits the general settings of a chart or panel: title, tags and, for a graph, type, series and
 * range modes, layout direction and smoothing. onInitialUpdate() fills the controls from the
 * configuration, and the handlers write differences back and call changed(). The title works
 * differently, because it is also the chart's file name: typing only announces it, and completing
 * it renames the chart through the athlete document. That rename sends hints that can make the
 * page lose its chart, so the pointers are fetched again afterwards.
 */
#include "chartconfig/VXChartGeneralPage.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXChartDocument.h"
#include "charts/VXGraphConfig.h"
#include "dialogs/VXDialogFrameBase.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringPair.h"
#include "settings/VXEntryHelpers.h"
#include "ui/VXTokenFieldWidget.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXSliderWidget.h"
#include "workout/VXWorkoutDocument.h"

#include <cmath>

VX_BEGIN_ACTIONMAP(VXChartGeneralPage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_ACTION("title", "changed", onTitleChanged)
VX_ACTION("title", "completed", onTitleCompleted)
VX_ACTION("type", "changed", onTypeChanged)
VX_ACTION("series", "changed", onSeriesChanged)
VX_ACTION("ranges", "changed", onRangesChanged)
VX_ACTION("layout", "changed", onLayoutChanged)
VX_ACTION("smoothing", "changed", onSmoothingChanged)
VX_ACTION("tags", "changed", onTagsChanged)
VX_ACTION("tags", "tokenchanged", onTagsToken)
VX_ACTION("tags", "autocomplete", onTagsAutocomplete)
VX_END_ACTIONMAP()

std::string VXChartGeneralPage::titleAndTagsLayout(char const* pageTitle, char const* width)
{
    // The title field is limited to file name input because onTitleCompleted() turns its text into
    // the chart's file name. One width serves both the title and the tags field.
    return stringFormat("pagetitle, VXStaticTextFieldWidget, 0, 0, 50, 1, center, \"%s\"\n"
                        "titlelabel, VXStaticTextFieldWidget, 0, 2, 12, 1, right|middle, \"Chart Title\"\n"
                        "title, VXTextFieldWidget, 13, 2, %s, 1, limit(50)|filename, \"\"\n"
                        "tagslabel, VXStaticTextFieldWidget, 0, 3.5, 12, 1, right|middle, \"Tags\"\n"
                        "tags, VXTokenFieldWidget, 13, 3.5, %s, 1, , \"\"\n",
                        pageTitle, width, width);
}

VXChartGeneralPage::VXChartGeneralPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart)
    : VXChartPageBase(parent, tag, chart, nullptr)
{
    // The segmented controls list pairs of value and shown text: in "facet|Zoom and Separate" the
    // handlers receive "facet". These values must match the strings compared in the handlers and
    // set in onInitialUpdate().
    config = titleAndTagsLayout("Chart Settings", "48") +
             "typelabel, VXStaticTextFieldWidget, 0, 5, 12, 1, right|middle, \"Type\"\n"
             "type, VXSegmentedWidget, 13, 5, 48, 1, left, \"chart|Chart|report|Report\"\n"
             "serieslabel, VXStaticTextFieldWidget, 0, 6.5, 12, 1, right|middle, \"Data Series\"\n"
             "series, VXSegmentedWidget, 13, 6.5, 48, 1, left, \"overlap|Zoom and Overlap|facet|Zoom and Separate\"\n"
             "rangeslabel, VXStaticTextFieldWidget, 0, 8, 12, 1, right|middle, \"Ranges\"\n"
             "ranges, VXSegmentedWidget, 13, 8, 48, 1, left, "
             "\"overlap|Zoom and Overlap|facet|Zoom and Separate|highlight|Highlight\"\n"
             "layoutlabel, VXStaticTextFieldWidget, 0, 9.5, 12, 1, right|middle, \"Layout Direction\"\n"
             "layout, VXSegmentedWidget, 13, 9.5, 48, 1, left, \"vertical|Vertical|horizontal|Horizontal\"\n"
             "smoothinglabel, VXStaticTextFieldWidget, 0, 11, 12, 1, right|middle, \"Smoothing\"\n"
             "smoothing, VXSliderWidget, 13, 11, 48, 1, , \"\"\n";
}

VXChartGeneralPage::~VXChartGeneralPage() = default;

void VXChartGeneralPage::onInitialUpdate(std::string const&)
{
    VXChartDocument* chart = chartDocument();
    VXPanelConfig* panel = panelConfig();
    if (!chart || !panel)
        return;
    setStringValue("title", chart->documentTitle());
    setTokenValue("tags", panel->tags());
    // Called directly to fit the tag field's height to the tags just loaded.
    onTagsChanged("");
    // Panels that are not graphs are finished here, with title and tags filled.
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return;
    setStringValue("type", graph->configType() == VXGraphConfig::Report ? xREPORT : xCHART);
    setStringValue("series", graph->dataSeriesMode() == VXGraphConfig::SeriesFacet ? "facet" : "overlap");
    char const* ranges = "overlap";
    switch (graph->rangesMode()) {
    case VXGraphConfig::RangesCombine: ranges = "combine"; break;
    case VXGraphConfig::RangesFacet: ranges = "facet"; break;
    case VXGraphConfig::RangesHighlight: ranges = "highlight"; break;
    default: break;
    }
    setStringValue("ranges", ranges);
    setStringValue("layout", graph->facetDirection());
    // The handlers above may have replaced a value outside the tables.
    graph = graphConfig();
    if (auto* slider = child<VXSliderWidget>("smoothing"); slider && graph) {
        slider->setRange(0, 50, 1);
        slider->setPos(graph->smoothing());
    }
}

void VXChartGeneralPage::onTitleChanged(std::string const&)
{
    VXChartDocument* chart = chartDocument();
    VXPanelConfig* panel = panelConfig();
    VXDocumentBase* window = windowDocument();
    if (!chart || !panel || !window)
        return;
    // Nothing is stored while the user types. The window's widgets receive the chart's file name,
    // to tell which chart is meant, together with the text typed so far.
    std::string const typed = stringValue("title");
    if (typed == panel->title())
        return;
    VXStringPair title(chart->filename(), typed);
    window->onUpdateWidgets(HINT_CHARTTITLECHANGED, &title);
}

void VXChartGeneralPage::onTitleCompleted(std::string const&)
{
    VXPlatform* app = theVXPlatform();
    VXChartDocument* chart = chartDocument();
    VXPanelConfig* panel = panelConfig();
    auto* window = dynamic_cast<VXRootWidget*>(root());
    VXAthleteDocument* athlete = window ? window->athleteDocument() : nullptr;
    if (!app || !chart || !panel || !athlete)
        return;
    // The sport stays empty unless the window shows a workout; it is passed to the rename along
    // with the chart's level.
    std::string sport;
    if (auto* workout = dynamic_cast<VXWorkoutDocument*>(window->document()))
        sport = subsportToSport(workout->sportType());
    std::string const typed = stringValue("title");
    // The comparison uses the name on disk without folder and extension, so completing the field
    // with an unchanged name renames nothing.
    std::string const current = app->removePathExtension(app->lastPathComponent(chart->absolutePath()));
    if (typed == current)
        return;
    std::string const oldName = app->lastPathComponent(chart->relativePath());
    // An empty title would only give names like " #2": the chart keeps its name.
    if (app->comparePaths(oldName, std::string()) != 0 && !typed.empty()) {
        std::string const extension = "." + VXChartDocument::defaultExtension();
        // A count the user typed is removed from the base, so later attempts do not pile up
        // suffixes. If "Power #2" is typed and refused, the loop goes on to "Power #3", not "Power
        // #2 #2".
        std::string const base = removeCountSuffix(typed);
        // The first attempt uses the title as typed, the following ones add " #2" up to " #100".
        // The first rename that succeeds ends the loop; if none does, the chart keeps its name.
        for (unsigned int n = 1; n <= 100; ++n) {
            std::string const candidate = n == 1 ? typed : base + stringFormat(" #%u", n);
            std::string const newName = candidate + extension;
            if (athlete->renameChart(chart->documentLevel(), sport, oldName, newName)) {
                if (VXDocumentBase* document = windowDocument()) {
                    // Widgets that still refer to the chart by its old name get both names, so
                    // they can follow the rename.
                    VXStringPair renamed(oldName, newName);
                    document->onUpdateWidgets(HINT_CHARTRENAMED, &renamed);
                }
                break;
            }
        }
    }
    // The page may have been told to forget the chart meanwhile.
    chart = chartDocument();
    panel = panelConfig();
    if (!chart || !panel)
        return;
    // Runs whether or not a rename took place. The panel tag and the field are set from the
    // chart's actual file name, so a refused or empty title is replaced by the real one, and a
    // title that got a count shows it.
    std::string const name = chart->filename();
    panel->setTag(name);
    std::string const title = app->removePathExtension(name);
    setStringValue("title", title);
    VXStringPair shown(name, title);
    // The final title goes out through the application, not just through this window as during
    // typing.
    app->onUpdateWidgets(HINT_CHARTTITLECHANGED, &shown);
}

void VXChartGeneralPage::onTypeChanged(std::string const& extra)
{
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return;
    // A value that is neither chart nor report counts as a chart and leaves the visible controls
    // as they are.
    VXGraphConfig::ConfigType type = VXGraphConfig::Chart;
    if (extra == xCHART) {
        showWidget("smoothing", true);
        showWidget("layout", true);
    } else if (extra == xREPORT) {
        // Smoothing and layout direction are hidden for a report and shown again for a chart.
        type = VXGraphConfig::Report;
        showWidget("smoothing", false);
        showWidget("layout", false);
    }
    // Rows have appeared or disappeared, so the dialog is laid out again, even when the stored
    // type stays the same.
    if (VXDialogFrameBase* frame = dialog())
        frame->layout(false);
    // Filling the control with the stored type must not count as an edit, so changed() is called
    // only for a real difference. The other handlers compare for the same reason.
    if (type != graph->configType()) {
        graph->setConfigType(type);
        changed();
    }
}

void VXChartGeneralPage::onSeriesChanged(std::string const& extra)
{
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return;
    // Values other than "facet" mean overlap.
    auto const mode = extra == "facet" ? VXGraphConfig::SeriesFacet : VXGraphConfig::SeriesOverlap;
    if (mode != graph->dataSeriesMode()) {
        graph->setDataSeriesMode(mode);
        changed();
    }
}

void VXChartGeneralPage::onRangesChanged(std::string const& extra)
{
    VXGraphConfig* graph = graphConfig();
    if (!graph)
        return;
    // An unknown value falls back to overlap, and is stored as such if the graph held another
    // mode.
    auto mode = VXGraphConfig::RangesOverlap;
    if (extra == "combine")
        mode = VXGraphConfig::RangesCombine;
    else if (extra == "facet")
        mode = VXGraphConfig::RangesFacet;
    else if (extra == "highlight")
        mode = VXGraphConfig::RangesHighlight;
    if (mode != graph->rangesMode()) {
        graph->setRangesMode(mode);
        changed();
    }
}

void VXChartGeneralPage::onLayoutChanged(std::string const& extra)
{
    VXGraphConfig* graph = graphConfig();
    // Unlike the modes above, an unknown direction is ignored and the stored one kept.
    if (!graph || (extra != xFACETVERT && extra != xFACETHORZ))
        return;
    if (extra != graph->facetDirection()) {
        graph->setFacetDirection(extra);
        changed();
    }
}

void VXChartGeneralPage::onSmoothingChanged(std::string const&)
{
    VXGraphConfig* graph = graphConfig();
    auto* slider = child<VXSliderWidget>("smoothing");
    if (!graph || !slider)
        return;
    double const position = slider->pos();
    double const stored = graph->smoothing();
    // NaN compares unequal even to itself, so a NaN on either side always leads to a write.
    if (position != stored || std::isnan(position) || std::isnan(stored)) {
        graph->setSmoothing(position);
        changed();
    }
}

void VXChartGeneralPage::onTagsChanged(std::string const&)
{
    VXWidgetBase* tags = child<VXTokenFieldWidget>("tags");
    if (!tags)
        return;
    // Only the height follows the content; the width is kept, and an equal height skips the
    // resize.
    VXRect const interior = tags->interiorRect();
    float const height = fittedHeight(tags->contentSize().height(), 1, 6);
    if (height != interior.height())
        resizeWidget("tags", VXSize(interior.width(), height), false);
}

void VXChartGeneralPage::onTagsToken(std::string const&)
{
    VXPanelConfig* panel = panelConfig();
    if (!panel)
        return;
    // The field's text is turned into a tag set first, so that it can be compared with the stored
    // tags and written only when they differ.
    VXTagSet const tags = tagSetFromTokens(stringValue("tags"));
    if (!sameTagsExactly(tags, panel->tags())) {
        panel->setTags(tags);
        changed();
    }
}

void VXChartGeneralPage::onTagsAutocomplete(std::string const&)
{
    // Chart tags are not completed.
    (void)child<VXTokenFieldWidget>("tags");
}

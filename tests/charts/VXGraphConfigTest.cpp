/*
 * Checks how graph configurations are stored, compared, copied and edited. Most archive tests take
 * the same path: a graph or a hand-filled VXEncoder becomes bytes, and those go through structOf
 * to a VXDecoder for a look at single fields or to decode on a fresh graph. The remaining tests
 * work on the live object: series and their tags, axis entries that lookups create on demand, the
 * units system, and the kinds that VXClass creates by name.
 */
#include "ChartTestSupport.h"

#include "charts/VXAthleteGraphConfig.h"
#include "charts/VXWorkoutGraphConfig.h"
#include "charts/VXWorkoutHorizontalPanelConfig.h"
#include "charts/VXWorkoutLanesPanelConfig.h"
#include "charts/VXWorkoutStackedPanelConfig.h"
#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Shows what the configuration keeps without accessors.
class InspectedGraph : public VXWorkoutGraphConfig {
public:
    using VXGraphConfig::nextSeriesNumber;
    using VXGraphConfig::unitsSystemName;
};

// Returns the body without its outer struct header, the form that decode takes. The graph's panel
// part sits inside it as a nested struct 402.
std::string encodedGraph(VXGraphConfig const& graph)
{
    VXEncoder body(402);
    graph.encode(&body);
    return bodyBytes(body);
}

// Tags come in list order, so the result shows both which series exist and how moves have arranged
// them.
std::vector<std::string> seriesTags(VXGraphConfig& graph)
{
    std::vector<std::string> tags;
    for (auto it = graph.beginDataSeries(); it != graph.endDataSeries(); ++it)
        tags.push_back(it->tag());
    return tags;
}

TEST(VXGraphConfigTest, NewConfigurationFieldOrder)
{
    TestApp app;
    VXWorkoutGraphConfig graph;
    std::string bytes = encodedGraph(graph);
    VXDecoder decoder(structOf(bytes));
    // The ids are collected in stream order and compared as a whole at the end, so an added, lost
    // or moved field fails the test even if its value is right.
    std::vector<unsigned int> ids;
    while (decoder.decodeNext()) {
        ids.push_back(decoder.id());
        switch (decoder.id()) {
        case 413:
            EXPECT_EQ(decoder.intValue(), 1);
            break;
        case 421:
            EXPECT_EQ(decoder.stringValue(), "vertical");
            break;
        case 4903:
            EXPECT_EQ(decoder.stringValue(), "");
            break;
        case 415:
        case 416:
        case 417:
        case 424:
            // Lists with nothing in them are still written, as structs of size zero, rather than
            // left out.
            EXPECT_EQ(decoder.structValue().size(), 0u);
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(ids, (std::vector<unsigned int>{412, 413, 422, 418, 419, 420, 421, 4903, 424, 415, 416, 417, 402}));
    EXPECT_EQ(graph.mainPage(), "chartmain");
}

// The names in a linked-charts struct (424) of an encoded struct.
std::vector<std::string> linkedNames(VXStructValue const& value)
{
    // Works on the graph body and on its panel part alike, because both hold a 424 directly inside
    // them. Without one the result is empty.
    std::vector<std::string> names;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() != 424)
            continue;
        VXDecoder inner(decoder.structValue());
        while (inner.decodeNext())
            names.push_back(inner.stringValue());
    }
    return names;
}

TEST(VXGraphConfigTest, BothCopiesOfTheLinkedChartsAreTheSameListWhileAnotherThreadEditsIt)
{
    // Older readers take the graph's own list, newer ones the panel part's: a save must not
    // write two different lists when another thread links a chart during it.
    TestApp app;
    VXWorkoutGraphConfig graph;
    // This chart stays linked throughout, so the lists being compared hold one or two names.
    graph.addLinkedChart("Power.zyl4chart", "");
    // The graph's own list is written before the series and the panel part after them, so eight
    // series put work between the two writes and give the editor time to change the list.
    for (int n = 0; n < 8; ++n)
        graph.newDataSeries()->setExpr("power");
    std::atomic<bool> done{false};
    // Alternates between linking and unlinking the same chart until told to stop, so the list
    // keeps flipping between one name and two.
    std::thread editor([&] {
        for (bool add = true; !done.load(); add = !add) {
            if (add)
                graph.addLinkedChart("Laps.zyl4chart", "");
            else
                graph.removeLinkedChart("Laps.zyl4chart");
        }
    });
    // Differences are counted and checked after the join. A fatal assertion inside the loop would
    // return with the thread still joinable, and destroying a joinable std::thread terminates the
    // process.
    int differing = 0;
    for (int round = 0; round < 500; ++round) {
        std::string bytes = encodedGraph(graph);
        std::vector<std::string> top = linkedNames(structOf(bytes));
        // The panel list is found by a second pass over the same bytes, so both lists come from a
        // single save.
        std::vector<std::string> panel;
        VXDecoder decoder(structOf(bytes));
        while (decoder.decodeNext())
            if (decoder.id() == 402)
                panel = linkedNames(decoder.structValue());
        if (top != panel)
            ++differing;
    }
    // Must be set before the join, since the editor loop ends on nothing else.
    done = true;
    editor.join();
    EXPECT_EQ(differing, 0);
}

TEST(VXGraphConfigTest, RoundTripByteForByte)
{
    TestApp app;
    InspectedGraph graph;
    graph.setTag("Mine.zyl4chart");
    graph.setTags({"Run"});
    graph.linkedCharts() = {"A.zyl4chart"};
    graph.setDataSeriesMode(VXGraphConfig::SeriesFacet);
    graph.setRangesMode(VXGraphConfig::RangesHighlight);
    graph.setLayoutMode(VXGraphConfig::LayoutStacked);
    graph.setConfigType(VXGraphConfig::Report);
    graph.setSmoothing(30.0);
    graph.setFacetDirection("horizontal");
    graph.newDataSeries()->setUnitsyTag("WATTS");
    graph.newDataSeries()->setExpr("heartrate");
    // The lookup alone is enough to add an axis entry with its defaults, so the returned pointer
    // is not needed here.
    graph.xAxisConfig("HMSSHORT");
    graph.yAxisConfig("PACEKM")->setMaxScaleX(12.0);
    graph.changeUnitsSystem(UnitsMetric, nullptr);
    std::string bytes = encodedGraph(graph);

    InspectedGraph back;
    // The tag is set by hand on the reading side as well, so the comparison does not depend on the
    // archive supplying it.
    back.setTag("Mine.zyl4chart");
    EXPECT_TRUE(back.decode(structOf(bytes)));
    EXPECT_TRUE(back == graph);
    // The two series used the numbers 0 and 1, so the next one is 2.
    EXPECT_EQ(back.nextSeriesNumber(), 2u);
    EXPECT_EQ(back.unitsSystemName(), "metric");
    EXPECT_EQ(seriesTags(back), (std::vector<std::string>{"series0", "series1"}));
    EXPECT_EQ(back.xAxisConfig("HMSSHORT")->scaleFunction(), VXAxisConfig::Logarithmic);
    EXPECT_EQ(back.yAxisConfig("PACEKM")->maxScaleX(), 12.0);
    // Comparing bytes also covers state that equality leaves out, such as the series counter.
    EXPECT_EQ(encodedGraph(back), bytes);
}

TEST(VXGraphConfigTest, MissingFieldsKeepTheirConstructedValues)
{
    TestApp app;
    VXEncoder body(402);
    body.encode(412u, 1);
    std::string bytes = bodyBytes(body);
    InspectedGraph graph;
    graph.decode(structOf(bytes));
    // Fields absent from the body leave the constructed state alone; decoding does not reset them
    // to zero or to an empty string.
    EXPECT_EQ(graph.rangesMode(), VXGraphConfig::RangesOverlap);
    EXPECT_EQ(graph.nextSeriesNumber(), 0u);
    EXPECT_EQ(graph.facetDirection(), "vertical");
}

TEST(VXGraphConfigTest, NewSeriesNeverTakesAnExistingTag)
{
    TestApp app;
    // A chart stored without its counter (no 418) but with series0 and series1.
    VXEncoder body(402);
    VXEncoder* list = body.structArchive(415);
    for (char const* tag : {"series0", "series1"}) {
        VXEncoder* series = list->structArchive(450);
        series->encode(109u, std::string(tag));
    }
    // The nested encoders write into body, so they must be filled before its bytes are taken.
    std::string bytes = bodyBytes(body);
    InspectedGraph graph;
    graph.decode(structOf(bytes));
    // The counter starts at 0 because none was stored. Numbers 0 and 1 are passed over as taken,
    // the new series gets 2 and the counter moves on to 3.
    auto const added = graph.newDataSeries();
    EXPECT_EQ(added->tag(), "series2");
    EXPECT_EQ(graph.nextSeriesNumber(), 3u);
    EXPECT_EQ(graph.dataSeriesOrderByTag("series0"), 0);
    EXPECT_EQ(graph.dataSeriesOrderByTag("series2"), 2);
    // The archive itself is unchanged by the skip: the same bytes decode the same way.
    InspectedGraph again;
    again.decode(structOf(bytes));
    EXPECT_EQ(seriesTags(again), (std::vector<std::string>{"series0", "series1"}));
}

TEST(VXGraphConfigTest, NewSeriesTagsTitlesAndHues)
{
    TestApp app;
    InspectedGraph graph;
    // Successive hues are the fractional parts of multiples of 0.618033988749895, the golden ratio
    // conjugate: twice it is 1.236..., which gives 0.236..., and three times it is 1.854..., which
    // gives 0.854.... Neighbouring series thus get clearly different colours.
    double const hues[] = {0.618033988749895, 0.23606797749979, 0.854101966249685};
    for (int i = 0; i < 3; ++i) {
        auto const series = graph.newDataSeries();
        EXPECT_EQ(series->tag(), "series" + std::to_string(i));
        EXPECT_EQ(series->title(), "Data Series");
        EXPECT_EQ(series->color(), VXColor::colorWithHSV(static_cast<float>(hues[i]), 0.5f, 0.95f, 1.0f));
    }
    EXPECT_EQ(graph.countDataSeries(), 3u);
    EXPECT_EQ(graph.nextSeriesNumber(), 3u);
}

TEST(VXGraphConfigTest, MovingFindingAndRemovingSeries)
{
    TestApp app;
    VXWorkoutGraphConfig graph;
    graph.newDataSeries()->setExpr("power");
    graph.newDataSeries()->setExpr("heartrate");
    // The first series cannot move up, the last cannot move down and an unknown tag matches
    // nothing, so all three calls leave the order as it was.
    graph.moveDataSeriesUpByTag("series0");
    graph.moveDataSeriesDownByTag("series1");
    graph.moveDataSeriesUpByTag("nothing");
    EXPECT_EQ(seriesTags(graph), (std::vector<std::string>{"series0", "series1"}));
    graph.moveDataSeriesUpByTag("series1");
    EXPECT_EQ(seriesTags(graph), (std::vector<std::string>{"series1", "series0"}));
    EXPECT_EQ(graph.beginDataSeries()->expr(), "heartrate");
    // Series tags are matched with exact case. A miss gives the end iterator here, -1 from the
    // order lookup and false from the removal.
    EXPECT_EQ(graph.findDataSeriesByTag("Series0"), graph.endDataSeries());
    EXPECT_EQ(graph.dataSeriesOrderByTag("x"), -1);
    EXPECT_FALSE(graph.removeDataSeriesByTag("x"));
    EXPECT_TRUE(graph.removeDataSeriesByTag("series1"));
    EXPECT_EQ(graph.countDataSeries(), 1u);
}

TEST(VXGraphConfigTest, AxisLookupsCreateTheirDefaultsOnlyOnce)
{
    TestApp app;
    VXWorkoutGraphConfig graph;
    // The first lookup creates the entry and returns a pointer to the stored one. The change made
    // through it must survive the next lookup, which may not apply the defaults again.
    VXAxisConfig* duration = graph.xAxisConfig("HMSSHORT");
    EXPECT_EQ(duration->scaleFunction(), VXAxisConfig::Logarithmic);
    duration->setScaleFunction(VXAxisConfig::Linear);
    EXPECT_EQ(graph.xAxisConfig("HMSSHORT")->scaleFunction(), VXAxisConfig::Linear);
    // Defaults depend on the unit and the axis: HMSSHORT starts logarithmic on the x axis and KM
    // linear, while on the y axis PACE500M starts inverted and WATTS does not.
    EXPECT_EQ(graph.xAxisConfig("KM")->scaleFunction(), VXAxisConfig::Linear);
    EXPECT_TRUE(graph.yAxisConfig("PACE500M")->invert());
    EXPECT_FALSE(graph.yAxisConfig("WATTS")->invert());
    EXPECT_EQ(graph.yAxisConfig("WATTS")->minScaleX(), 0.0);
}

TEST(VXGraphConfigTest, AxisEntriesFromTheArchive)
{
    TestApp app;
    VXEncoder body(402);
    VXEncoder* xAxes = body.structArchive(416);
    // An entry without a unit tag is kept under the empty tag, where the lookup below finds it.
    xAxes->structArchive(108)->structArchive(102)->encode(504u, 1); // no unit tag
    // Two entries for the same unit: the later one wins, so the maximum is 9.0 and not 5.0.
    for (double maximum : {5.0, 9.0}) {
        VXEncoder* entry = xAxes->structArchive(108);
        entry->encode(101u, std::string("KM"));
        entry->structArchive(102)->encode(503u, maximum);
    }
    VXEncoder* yAxes = body.structArchive(417);
    VXEncoder* pace = yAxes->structArchive(108);
    pace->encode(101u, std::string("PACEKM"));
    // An axis struct with no fields still makes a stored entry, so the lookup returns it as it is
    // instead of creating one with the defaults for the unit.
    pace->structArchive(102);
    std::string bytes = bodyBytes(body);
    VXWorkoutGraphConfig graph;
    graph.decode(structOf(bytes));
    EXPECT_EQ(graph.xAxisConfig("")->scaleFunction(), VXAxisConfig::Logarithmic);
    EXPECT_EQ(graph.xAxisConfig("KM")->maxScaleX(), 9.0);
    EXPECT_FALSE(graph.yAxisConfig("PACEKM")->invert()); // stored entries keep their values
}

TEST(VXGraphConfigTest, ComparisonAndAssignment)
{
    TestApp app;
    VXWorkoutGraphConfig a;
    a.newDataSeries();
    VXWorkoutGraphConfig b(a);
    // Adding and removing a series leaves b with the same list as a but with its counter at 2
    // instead of 1.
    b.newDataSeries();
    b.removeDataSeriesByTag("series1");
    EXPECT_TRUE(a == b); // the counter is not compared
    b.beginDataSeries()->setTag("renamed");
    // Series tags take no part in series equality, so renaming one does not make the graphs
    // differ.
    EXPECT_TRUE(a == b);
    // The default is "vertical"; a difference in case alone is enough to make the graphs unequal.
    b.setFacetDirection("Vertical");
    EXPECT_FALSE(a == b);
    VXAthleteGraphConfig athlete;
    EXPECT_FALSE(a == athlete);
    // An object of an unrelated type compares as unequal rather than failing.
    EXPECT_FALSE(a.compareObjects(colorBlack));

    VXWorkoutGraphConfig five;
    for (int i = 0; i < 5; ++i)
        five.newDataSeries();
    // Assigning a shorter list must drop the surplus series, five down to one, instead of merging
    // the two.
    five = a;
    EXPECT_EQ(five.countDataSeries(), 1u);
    VXWorkoutGraphConfig& self = five;
    // Self-assignment must not empty the list it is about to copy from.
    five = self;
    EXPECT_EQ(five.countDataSeries(), 1u);
}

TEST(VXGraphConfigTest, UnitsSystemChangeWithoutADocument)
{
    TestApp app;
    InspectedGraph graph;
    auto series = graph.newDataSeries();
    series->setUnitsxTag("KM");
    series->setUnitsyTag("KPH");
    // 7 is outside the known unit systems and gives an empty name.
    graph.changeUnitsSystem(static_cast<UnitsSystem>(7), nullptr);
    EXPECT_EQ(graph.unitsSystemName(), "");
    graph.changeUnitsSystem(UnitsEnglish, nullptr);
    EXPECT_EQ(graph.unitsSystemName(), "english");
    // With no document the call changes the system's name and nothing else checked here: the
    // series keep their unit tags, and the axis maximum below stays 60.0 without being converted.
    EXPECT_EQ(series->unitsxTag(), "KM");
    EXPECT_EQ(series->unitsyTag(), "KPH");
    graph.yAxisConfig("KPH")->setMaxScaleX(60.0);
    graph.changeUnitsSystem(UnitsMetric, nullptr);
    EXPECT_EQ(graph.unitsSystemName(), "metric");
    EXPECT_EQ(graph.yAxisConfig("KPH")->maxScaleX(), 60.0);
}

TEST(VXGraphConfigTest, RegisteredGraphKindsAndPresets)
{
    TestApp app;
    // The common base cannot be created by name; the two concrete graph kinds can.
    EXPECT_EQ(VXClass::createObject("VXGraphConfig"), nullptr);
    for (char const* name : {"VXAthleteGraphConfig", "VXWorkoutGraphConfig"}) {
        std::unique_ptr<VXObject> object(VXClass::createObject(name));
        ASSERT_NE(dynamic_cast<VXGraphConfig*>(object.get()), nullptr) << name;
        EXPECT_EQ(object->typeName(), name);
    }
    struct Preset {
        char const* name;
        char const* title;
        char const* page;
        VXGraphConfig::DataSeriesMode seriesMode;
        VXGraphConfig::LayoutMode layout;
    };
    for (Preset const& preset :
         {Preset{"VXWorkoutStackedPanelConfig", "Stacked", "stackedmain", VXGraphConfig::SeriesOverlap,
                 VXGraphConfig::LayoutStacked},
          Preset{"VXWorkoutHorizontalPanelConfig", "Horizontal", "horzmain", VXGraphConfig::SeriesOverlap,
                 VXGraphConfig::LayoutNormal},
          Preset{"VXWorkoutLanesPanelConfig", "Lanes", "lanesmain", VXGraphConfig::SeriesFacet,
                 VXGraphConfig::LayoutNormal}}) {
        std::unique_ptr<VXObject> object(VXClass::createObject(preset.name));
        auto* graph = dynamic_cast<VXGraphConfig*>(object.get());
        ASSERT_NE(graph, nullptr) << preset.name;
        EXPECT_EQ(graph->defaultTitle(), preset.title);
        EXPECT_EQ(graph->mainPage(), preset.page);
        graph->newDataSeries();
        // A null document is accepted: the modes of the preset are applied anyway, and the tag is
        // built from its title, such as "Stacked.zyl4chart". The series added before stays and
        // remains enabled.
        graph->updateFromDocument(nullptr);
        EXPECT_EQ(graph->dataSeriesMode(), preset.seriesMode);
        EXPECT_EQ(graph->rangesMode(), VXGraphConfig::RangesHighlight);
        EXPECT_EQ(graph->layoutMode(), preset.layout);
        EXPECT_EQ(graph->tag(), std::string(preset.title) + ".zyl4chart");
        EXPECT_EQ(graph->countDataSeries(), 1u);
        EXPECT_TRUE(graph->beginDataSeries()->enabled());
        // A tag the graph already has must survive a further update.
        graph->setTag("Mine.zyl4chart");
        graph->updateFromDocument(nullptr);
        EXPECT_EQ(graph->tag(), "Mine.zyl4chart");
        // Cloned through the base pointer, the copy must still be of the preset's own type. The
        // caller owns it.
        std::unique_ptr<VXPanelConfig> clone(graph->clone());
        EXPECT_EQ(clone->typeName(), preset.name);
        EXPECT_TRUE(*clone == *graph);
    }
}

} // namespace

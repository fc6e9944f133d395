/*
 * Checks the base panel configuration that the other kinds build on: its tags, linked charts,
 * title and thumbnail, their stored form, and the widget makers registered per kind. encodedPanel
 * gives the bytes a panel writes, and listOf makes its linked charts comparable with a plain
 * vector. Bodies filled by hand hold input that a panel would not write itself, such as a
 * thumbnail with false dimensions, and the last test repeats the round trip for the simple kinds
 * created by name.
 */
#include "ChartTestSupport.h"
#include "TestImage.h"

#include "charts/VXMapPanelConfig.h"
#include "charts/VXPanelConfig.h"
#include "charts/VXPanelViews.h"
#include "runtime/VXClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::string encodedPanel(VXPanelConfig const& panel)
{
    VXEncoder body(402);
    panel.encode(&body);
    return bodyBytes(body);
}

std::vector<std::string> listOf(VXPanelConfig& panel)
{
    return {panel.linkedCharts().begin(), panel.linkedCharts().end()};
}

// A PNG signature and IHDR header of the given size.
std::string pngHeader(unsigned int width, unsigned int height)
{
    // The length is given because the literal holds zero bytes; without it the string would end
    // after the 8 signature bytes.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (unsigned int v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    return bytes;
}

TEST(VXPanelConfigTest, NewConfigurationEncodesTwoEmptyStructs)
{
    TestApp app;
    VXPanelConfig panel;
    // The explicit length keeps the zero bytes in the expected string, which a plain literal would
    // cut at the first one.
    EXPECT_EQ(encodedPanel(panel), std::string("\xbc\x1a\x00\xc4\x1a\x00", 6));
}

TEST(VXPanelConfigTest, TagsAreCaseInsensitiveInTheSetButExactInComparison)
{
    TestApp app;
    VXEncoder body(402);
    VXEncoder* tags = body.structArchive(423);
    // "run" equals "Run" for the set, so the second spelling is dropped and the first one stays.
    for (char const* tag : {"Run", "run", "Bike"})
        tags->encode(102u, std::string(tag));
    // A field with another id inside the tag list is passed over and must not become a tag.
    tags->encode(103u, std::string("ignored"));
    std::string bytes = bodyBytes(body);
    VXPanelConfig panel;
    panel.decode(structOf(bytes));
    EXPECT_EQ(panel.tags(), (VXTagSet{"Bike", "Run"}));

    VXPanelConfig a, b;
    a.setTags({"Run"});
    b.setTags({"run"});
    EXPECT_FALSE(a == b);
    b.setTags({"Run"});
    // The panel takes over the image, so nothing is deleted here. Having a thumbnail on one side
    // does not affect equality.
    b.setThumbnail(new TestImage(10, 10));
    EXPECT_TRUE(a == b);
}

// The views come from the upper layers' makers: every kind with a view has one registered as the
// libraries load, and a kind left without one makes no widget rather than failing.
TEST(VXPanelConfigTest, AKindMakesItsWidgetOnlyThroughARegisteredMaker)
{
    TestApp app;
    for (char const* kind :
         {"VXSensorDataPanelConfig", "VXMapPanelConfig", "VXAthleteConsolePanelConfig", "VXWorkoutConsolePanelConfig",
          "VXAthleteSettingsPanelConfig", "VXWorkoutSettingsPanelConfig", "VXDocumentPanelConfig",
          "VXAthleteGraphConfig", "VXWorkoutGraphConfig"})
        EXPECT_NE(VXPanelViews::widgetMaker(kind), nullptr) << kind;
    EXPECT_EQ(VXPanelViews::widgetMaker("VXPanelConfig"), nullptr);

    // The registry of makers outlasts this test, so the destructor puts the original map maker
    // back for later tests, even when an assertion ends the test early. It has to be built before
    // the maker is replaced, as it reads the current one on construction.
    struct Restore {
        VXPanelViews::WidgetMaker maker = VXPanelViews::widgetMaker("VXMapPanelConfig");
        ~Restore() { VXPanelViews::registerWidgetMaker("VXMapPanelConfig", maker); }
    } restore;
    VXPanelViews::registerWidgetMaker("VXMapPanelConfig", nullptr);
    VXMapPanelConfig map;
    EXPECT_EQ(map.createWidget(nullptr), nullptr);
    VXPanelConfig plain;
    EXPECT_EQ(plain.createWidget(nullptr), nullptr);
}

TEST(VXPanelConfigTest, LinkedChartEditing)
{
    TestApp app;
    VXPanelConfig panel;
    panel.linkedCharts() = {"Power", "Zones"};
    // The second argument names the chart after which the new one is inserted.
    panel.addLinkedChart("Pace", "Power");
    EXPECT_EQ(listOf(panel), (std::vector<std::string>{"Power", "Pace", "Zones"}));

    VXPanelConfig single;
    single.linkedCharts() = {"Zones"};
    // "Power" is not in this list, so the new chart goes to the end instead of being refused.
    single.addLinkedChart("Pace", "Power");
    EXPECT_EQ(listOf(single), (std::vector<std::string>{"Zones", "Pace"}));

    VXPanelConfig two;
    two.linkedCharts() = {"Power", "Zones"};
    // Already linked under another case, so nothing is added and the first spelling stays.
    two.addLinkedChart("power", "Zones");
    EXPECT_EQ(listOf(two), (std::vector<std::string>{"Power", "Zones"}));
    // The order lookup wants the exact case, while hasLinkedChart ignores it.
    EXPECT_EQ(two.linkedChartsOrderByTag("power"), -1);
    EXPECT_TRUE(two.hasLinkedChart("power"));

    // Already at the top and at the bottom, so neither call changes the list.
    two.moveLinkedChartUp("Power");
    two.moveLinkedChartDown("Zones");
    EXPECT_EQ(listOf(two), (std::vector<std::string>{"Power", "Zones"}));
    // Moving and removing ignore case as well: "power" finds "Power", and "ZONES" below finds
    // "Zones".
    two.moveLinkedChartDown("power");
    EXPECT_EQ(listOf(two), (std::vector<std::string>{"Zones", "Power"}));
    two.removeLinkedChart("ZONES");
    EXPECT_EQ(listOf(two), (std::vector<std::string>{"Power"}));
}

TEST(VXPanelConfigTest, TitleClearAndThumbnailOwnership)
{
    TestApp app;
    VXPanelConfig panel;
    panel.setTag("Power.zyl4chart");
    EXPECT_EQ(panel.title(), "Power");
    // The title is the tag without its chart extension; a tag that has none is used unchanged.
    panel.setTag("Power");
    EXPECT_EQ(panel.title(), "Power");

    auto* image = new TestImage;
    image->setPicture(40, 30);
    panel.setThumbnail(image);
    panel.setTags({"Run"});
    {
        // The copy must have an image of its own. It is destroyed at the end of this block, and a
        // shared image would leave the original with a dangling pointer for the width check that
        // follows.
        VXPanelConfig copy(panel);
        ASSERT_NE(copy.thumbnail(), nullptr);
        EXPECT_NE(copy.thumbnail(), panel.thumbnail());
    }
    EXPECT_EQ(panel.thumbnail()->width(), 40);
    // Clearing drops the tags and the thumbnail but keeps the tag, which identifies the panel.
    panel.clear();
    EXPECT_EQ(panel.tag(), "Power");
    EXPECT_TRUE(panel.tags().empty());
    EXPECT_EQ(panel.thumbnail(), nullptr);
}

TEST(VXPanelConfigTest, ThumbnailRoundTripsAndOversizedOnesAreDropped)
{
    TestApp app;
    VXPanelConfig panel;
    panel.setTags({"Run"});
    panel.linkedCharts() = {"A.zyl4chart"};
    auto* image = new TestImage;
    image->setPicture(64, 48);
    panel.setThumbnail(image);
    std::string bytes = encodedPanel(panel);
    VXPanelConfig back;
    back.decode(structOf(bytes));
    ASSERT_NE(back.thumbnail(), nullptr);
    EXPECT_EQ(back.thumbnail()->width(), 64);
    EXPECT_EQ(encodedPanel(back), bytes);

    // A picture whose header claims huge dimensions never reaches the image decoder.
    VXEncoder huge(402);
    // The header is 24 bytes but claims ten billion pixels, so the size has to be judged from the
    // header before anything is decoded.
    huge.structArchive(425)->encode(VXImage::fieldPicture, pngHeader(100000, 100000));
    std::string hugeBytes = bodyBytes(huge);
    // Taken before decoding, so an image object left alive by the refused picture would show up in
    // the count.
    int const before = TestImage::liveCount();
    VXPanelConfig dropped;
    dropped.decode(structOf(hugeBytes));
    EXPECT_EQ(dropped.thumbnail(), nullptr);
    EXPECT_EQ(TestImage::liveCount(), before);

    // A picture that is not a PNG carries no size the decoder could be held to.
    VXEncoder other(402);
    other.structArchive(425)->encode(VXImage::fieldPicture, std::string("GIF89a") + std::string(40, '\0'));
    std::string otherBytes = bodyBytes(other);
    VXPanelConfig notPng;
    notPng.decode(structOf(otherBytes));
    EXPECT_EQ(notPng.thumbnail(), nullptr);

    // More stored bytes than a thumbnail may have.
    VXEncoder big(402);
    // The dimensions are harmless here, so the byte limit is what refuses it: with the 24 header
    // bytes the picture is just that much over maxThumbnailBytes.
    big.structArchive(425)->encode(VXImage::fieldPicture,
                                   pngHeader(10, 10) + std::string(VXPanelConfig::maxThumbnailBytes, 'x'));
    std::string bigBytes = bodyBytes(big);
    VXPanelConfig tooBig;
    tooBig.decode(structOf(bigBytes));
    EXPECT_EQ(tooBig.thumbnail(), nullptr);
}

TEST(VXPanelConfigTest, SimpleKindsByRegisteredName)
{
    TestApp app;
    struct Kind {
        char const* name;
        char const* title;
    };
    for (Kind const& kind : {Kind{"VXPanelConfig", "New Chart"}, Kind{"VXSensorDataPanelConfig", "Sensor Data"},
                             Kind{"VXMapPanelConfig", "Map"}, Kind{"VXAthleteConsolePanelConfig", "Athlete Console"},
                             Kind{"VXWorkoutConsolePanelConfig", "Workout Console"},
                             Kind{"VXAthleteSettingsPanelConfig", "Athlete Details"},
                             Kind{"VXWorkoutSettingsPanelConfig", "Workout Details"},
                             Kind{"VXDocumentPanelConfig", "Document"}}) {
        // The factory returns an owning raw pointer as the common base type, so the cast shows
        // that the registered name really yields a panel.
        std::unique_ptr<VXObject> object(VXClass::createObject(kind.name));
        auto* panel = dynamic_cast<VXPanelConfig*>(object.get());
        ASSERT_NE(panel, nullptr) << kind.name;
        EXPECT_EQ(panel->typeName(), kind.name);
        EXPECT_EQ(panel->defaultTitle(), kind.title);
        EXPECT_EQ(panel->mainPage(), "basicmain");

        panel->setTag("Mine.zyl4chart");
        panel->setTags({"Run", "Bike"});
        panel->linkedCharts() = {"A", "B"};
        std::string bytes = encodedPanel(*panel);
        std::unique_ptr<VXObject> again(VXClass::createObject(kind.name));
        // The tag is set by hand before decoding, as in the graph round trip, so that both objects
        // carry the same one when compared.
        again->setTag("Mine.zyl4chart");
        again->decode(structOf(bytes));
        EXPECT_TRUE(*again == *panel) << kind.name;
        std::unique_ptr<VXPanelConfig> clone(panel->clone());
        EXPECT_EQ(clone->typeName(), kind.name);
        EXPECT_TRUE(*clone == *panel);
    }

    VXMapPanelConfig map;
    map.setTags({"Run"});
    std::unique_ptr<VXPanelConfig> clone(map.clone());
    // The clone has a tag set of its own, so changing it must leave the map's tags alone.
    clone->setTags({"Bike"});
    EXPECT_EQ(map.tags(), VXTagSet{"Run"});
    EXPECT_FALSE(map.compareObjects(colorBlack));
}

} // namespace

#include "FakePeers.h"
#include "RecordingRoot.h"
#include "TestFontFactory.h"

#include "homepages/VXAthleteInfoWidget.h"
#include "widgets/VXContent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Info = VXAthleteInfoWidget;

// Fonts: the standard font 16 high, 8 wide, baseline 12, so the name and values (size 140) are
// 22.4 high, 11.2 wide, baseline 16.8, and the labels (size 112) 17.92 high, 8.96 wide,
// baseline 13.44. Texts measure their characters times the average width.
struct InfoWidgetTest : ::testing::Test {
    ColourTableTestApp app;
    RecordingRoot* root = nullptr;
    Info* info = nullptr;

    void SetUp() override
    {
        root = new RecordingRoot;
        root->setExteriorRect(VXRect(0, 0, 1000, 100));
        info = new Info(root);
        info->setTag("athleteinfo");
        info->setExteriorRect(VXRect(0, 0, 1000, 40));
    }
    void TearDown() override
    {
        delete root;
        FakePeers::pump();
    }
    void fillAll()
    {
        info->setName("Ann");
        for (int tile = 0; tile < Info::MetricCount; ++tile)
            info->setMetric(static_cast<Info::AthleteInfoMetric>(tile), "42", Info::AlertNone);
    }
    VXColor colour(VXApp::ColorEnum index) const { return app.color(index); }
    VXContent* value(int tile) const { return info->item(static_cast<Info::AthleteInfoMetric>(tile)).value; }
    VXContent* label(int tile) const { return info->item(static_cast<Info::AthleteInfoMetric>(tile)).label; }
};

void expectRect(VXRect const& actual, VXRect const& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
}

} // namespace

TEST_F(InfoWidgetTest, NameAndTilesShareOneBaseline)
{
    fillAll();
    // B = round(16.8 + (40 - 22.4) / 2.2) = 25.
    expectRect(info->nameNode()->rect(), VXRect(0, 25 - 16.8f, 33.6f, 22.4f));
    // CTL: a gap of two average widths with the separator in its middle, then the value and,
    // an eighth of a character further, the label (as high as the baseline).
    expectRect(info->separatorNode(0)->rect(), VXRect(44, 9, 1, 22.4f));
    expectRect(value(0)->rect(), VXRect(56, 8.2f, 22.4f, 22.4f));
    expectRect(label(0)->rect(), VXRect(79.8f, 25 - 13.44f, 26.88f, 25));
    // ATL follows after a gap of 1.5 average widths, without a separator.
    float const atl = 79.8f + 26.88f + 16.8f;
    expectRect(value(1)->rect(), VXRect(atl, 8.2f, 22.4f, 22.4f));
    // Separators stand before CTL, PMAX and sFTP only.
    float const pmaxGap = label(3)->rect().x() + label(3)->rect().width();
    expectRect(info->separatorNode(1)->rect(), VXRect(std::round(pmaxGap + 11.2f - 0.5f), 9, 1, 22.4f));
    EXPECT_NEAR(value(4)->rect().x(), pmaxGap + 22.4f, 1e-3);
    float const sftpGap = label(6)->rect().x() + label(6)->rect().width();
    EXPECT_NEAR(info->separatorNode(2)->rect().x(), std::round(sftpGap + 11.2f - 0.5f), 1e-3);
    EXPECT_NEAR(value(5)->rect().x(), label(4)->rect().x() + label(4)->rect().width() + 16.8f, 1e-3);
}

TEST_F(InfoWidgetTest, LabelsAndTagsAreFixedAtTheFirstSet)
{
    fillAll();
    char const* labels[] = {"CTL", "ATL", "TSB", "RAMP", "PMAX", "FRC", "mFTP", "sFTP"};
    char const* tags[] = {"ctlbutton", "atlbutton", "tsbbutton", "rampbutton", "", "", "", ""};
    for (int tile = 0; tile < Info::MetricCount; ++tile) {
        EXPECT_EQ(label(tile)->text(), labels[tile]);
        EXPECT_EQ(value(tile)->tag(), tags[tile]);
        EXPECT_EQ(label(tile)->tag(), tags[tile]);
    }
    VXContent* before = value(Info::CTL);
    info->setMetric(Info::CTL, "57", Info::AlertAlert);
    EXPECT_EQ(value(Info::CTL), before);
    EXPECT_EQ(value(Info::CTL)->text(), "57");
    EXPECT_EQ(label(Info::CTL)->text(), "CTL");
    EXPECT_EQ(info->item(Info::CTL).state, Info::AlertAlert);
    // Out of range tiles are refused, not written past the list.
    info->setMetric(static_cast<Info::AthleteInfoMetric>(8), "x", Info::AlertAlert);
    info->setMetric(static_cast<Info::AthleteInfoMetric>(-1), "x", Info::AlertAlert);
}

TEST_F(InfoWidgetTest, StateAndHoverChooseTheColours)
{
    fillAll();
    struct Case {
        Info::MetricAlert state;
        VXApp::ColorEnum value, label;
    } const cases[] = {
        {Info::AlertNone, VXApp::ColorText, VXApp::ColorCellText},
        {Info::AlertGood, VXApp::ColorGood, VXApp::ColorGood},
        {Info::AlertWarning, VXApp::ColorWarning, VXApp::ColorWarning},
        {Info::AlertAlert, VXApp::ColorAlert, VXApp::ColorAlert},
    };
    for (Case const& c : cases) {
        info->setMetric(Info::TSB, "-3", c.state);
        EXPECT_EQ(value(Info::TSB)->textColor(), colour(c.value)) << c.state;
        EXPECT_EQ(label(Info::TSB)->textColor(), colour(c.label)) << c.state;
        // Under the mouse both texts take the hover colour, whatever the state.
        info->onMouseEnterContent(value(Info::TSB));
        EXPECT_EQ(value(Info::TSB)->textColor(), colour(VXApp::ColorTextHover));
        EXPECT_EQ(label(Info::TSB)->textColor(), colour(VXApp::ColorTextHover));
        info->onMouseLeaveContent(value(Info::TSB));
        EXPECT_EQ(value(Info::TSB)->textColor(), colour(c.value));
    }
    EXPECT_EQ(info->nameNode()->textColor(), colour(VXApp::ColorText));
    EXPECT_EQ(info->separatorNode(0)->backgroundColor(), colour(VXApp::ColorLine));
    // Untagged nodes never take the hover.
    info->onMouseEnterContent(value(Info::PMAX));
    info->onMouseEnterContent(info->nameNode());
    EXPECT_EQ(info->hoveredNode(), nullptr);
    EXPECT_EQ(value(Info::PMAX)->textColor(), colour(VXApp::ColorText));
}

TEST_F(InfoWidgetTest, OnlyTheTrainingLoadTilesPostClicks)
{
    fillAll();
    info->layout(true);
    root->seen.clear();
    // A press through the widget's own hit test: the RAMP label, then PMAX's value and the name.
    VXRect const ramp = label(Info::RAMP)->rect();
    info->onMouseDown(VXPoint(ramp.x() + 2, ramp.y() + 2), 0);
    VXRect const pmax = value(Info::PMAX)->rect();
    info->onMouseDown(VXPoint(pmax.x() + 2, pmax.y() + 2), 0);
    VXRect const name = info->nameNode()->rect();
    info->onMouseDown(VXPoint(name.x() + 2, name.y() + 2), 0);
    FakePeers::pump();
    EXPECT_EQ(root->seen, (std::vector<SeenAction>{{"rampbutton", "clicked", ""}}));
}

TEST_F(InfoWidgetTest, ClearForgetsNameTilesAndHover)
{
    fillAll();
    info->onMouseEnterContent(value(Info::CTL));
    ASSERT_NE(info->hoveredNode(), nullptr);
    info->clear();
    EXPECT_EQ(info->hoveredNode(), nullptr);
    EXPECT_EQ(info->nameNode(), nullptr);
    for (int tile = 0; tile < Info::MetricCount; ++tile) {
        EXPECT_EQ(value(tile), nullptr);
        EXPECT_EQ(info->item(static_cast<Info::AthleteInfoMetric>(tile)).state, Info::AlertNone);
    }
    EXPECT_EQ(info->content()->countChildren(), 3);
    info->setMetric(Info::CTL, "5", Info::AlertNone);
    EXPECT_EQ(value(Info::CTL)->textColor(), colour(VXApp::ColorText));
    info->clearMouseover();
}

TEST_F(InfoWidgetTest, ANarrowWidgetHidesTheTilesThatFindNoRoom)
{
    fillAll();
    // Name 33.6, CTL gap 22.4: value 56..78.4, then 1.4 and the label from 79.8.
    info->setExteriorRect(VXRect(0, 0, 90, 40));
    info->layout(true);
    EXPECT_TRUE(info->nameNode()->visible());
    EXPECT_TRUE(value(Info::CTL)->visible());
    EXPECT_TRUE(label(Info::CTL)->visible());
    for (int tile = 1; tile < Info::MetricCount; ++tile) {
        EXPECT_FALSE(value(tile)->visible()) << tile;
        EXPECT_FALSE(label(tile)->visible()) << tile;
    }
    // Once the line is used up, later separators are not drawn over the name.
    EXPECT_FALSE(info->separatorNode(1)->visible());
    EXPECT_FALSE(info->separatorNode(2)->visible());

    // Room for the value but not the label.
    info->setExteriorRect(VXRect(0, 0, 79.5f, 40));
    info->layout(true);
    EXPECT_TRUE(value(Info::CTL)->visible());
    EXPECT_FALSE(label(Info::CTL)->visible());

    // Wide again: everything returns.
    info->setExteriorRect(VXRect(0, 0, 1000, 40));
    info->layout(true);
    for (int tile = 0; tile < Info::MetricCount; ++tile)
        EXPECT_TRUE(label(tile)->visible()) << tile;
    EXPECT_TRUE(info->separatorNode(2)->visible());
}

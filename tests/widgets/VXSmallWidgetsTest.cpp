/*
 * Checks the slider, colour picker, image and document panel widgets through the fake controls
 * behind them. A setter is followed into the control's recorded state, and a user's move or pick
 * is played on the control and must come out as a "changed" action at the root and as the widget's
 * new value. Two further groups cover the fallback values of widgets built without a control, and
 * the document panel, which loads TestFile.html from the desktop folder as it is constructed, so
 * the page has to be written before the panel is made.
 */
#include "WidgetTestSupport.h"

#include "widgets/VXColorPickerWidget.h"
#include "widgets/VXDocumentPanel.h"
#include "widgets/VXImageWidget.h"
#include "widgets/VXSliderWidget.h"

#include <cfloat>
#include <fstream>
#include <string>

using SmallWidgetsTest = WidgetTest;

TEST_F(SmallWidgetsTest, SliderForwardsToItsControl)
{
    VXSliderWidget slider(root);
    slider.setTag("slider");
    auto* peer = fakePeerAs<FakeSliderPeer>(&slider);
    EXPECT_EQ(peer->colorUpdates, 1) << "the constructor updates the control's colours";
    EXPECT_DOUBLE_EQ(peer->maximum, 10);
    slider.setRange(1, 5, 0.5);
    slider.setPos(3);
    EXPECT_DOUBLE_EQ(slider.pos(), 3);
    EXPECT_DOUBLE_EQ(peer->increment, 0.5);
    slider.setEnabled(false);
    EXPECT_FALSE(slider.enabled());
    // Forgets the update counted during construction, so the 1 expected below belongs to this call
    // alone.
    peer->clearRecords();
    slider.onUpdateColors();
    EXPECT_EQ(peer->colorUpdates, 1);
    EXPECT_TRUE(peer->invalidated.empty());
}

TEST_F(SmallWidgetsTest, MovingTheSliderRaisesOneChangeThatTravelsUp)
{
    auto* panel = new HostWidget(root);
    VXSliderWidget* slider = new VXSliderWidget(panel);
    slider->setTag("slider");
    fakePeerAs<FakeSliderPeer>(slider)->userMoves(7);
    // Comparing the whole list, not just its last entry, shows that the panel in between neither
    // swallows the action nor doubles it.
    EXPECT_EQ(root->seen, std::vector<SeenAction>{(SeenAction{"slider", "changed", ""})});
    EXPECT_DOUBLE_EQ(slider->pos(), 7);
}

TEST_F(SmallWidgetsTest, PickingAColourRaisesAChange)
{
    VXColorPickerWidget* picker = new VXColorPickerWidget(root);
    picker->setTag("picker");
    picker->setColor(colorWhite);
    EXPECT_EQ(picker->color(), colorWhite);
    fakePeerAs<FakeColorPickerPeer>(picker)->userPicks(colorBlack);
    EXPECT_EQ(root->seen.back(), (SeenAction{"picker", "changed", ""}));
    EXPECT_EQ(picker->color(), colorBlack);
}

TEST_F(SmallWidgetsTest, WithoutControlsTheFallbacksApply)
{
    // The class entries are taken out so that the three constructors find no control to create,
    // and saved because the map is shared with later tests.
    auto& classes = *VXClass::_mapClasses;
    std::vector<std::pair<std::string, VXClass*>> saved;
    for (char const* name : {"BVNativeSliderWidget", "BVNativeColorPickerWidget", "BVNativeImageWidget"}) {
        saved.emplace_back(name, classes[name]);
        classes.erase(name);
    }
    {
        VXSliderWidget slider(root);
        VXColorPickerWidget picker(root);
        VXImageWidget image(root);
        // Put back as soon as the widgets exist; those already built stay without a control.
        for (auto& entry : saved)
            classes[entry.first] = entry.second;
        // Without a control the position is the largest finite double, not 0, which could be a
        // real position. The exact comparison is fine because nothing is computed.
        EXPECT_EQ(slider.pos(), 1.7976931348623157e308);
        EXPECT_FALSE(slider.enabled());
        // The setters have no result to check here; they only have to return without a control to
        // forward to.
        slider.setRange(0, 1, 1);
        slider.setPos(1);
        EXPECT_EQ(picker.color(), colorBlack);
        picker.setColor(colorWhite);
        EXPECT_FALSE(image.setImageUsingResource("a.png", 1, 1));
        image.setImageUsingGravatar("a@b.c", 4);
    }
}


namespace {

struct DocumentPanelTest : WidgetTest {
    void writePage(std::string const& text)
    {
        // The temporary stream is closed at the end of the statement, so the page is on disk when
        // the caller goes on. Binary mode keeps the byte count equal to the text's length, which
        // the size limit test depends on.
        std::ofstream(app.desktopPath() + "/TestFile.html", std::ios::binary) << text;
    }
};

} // namespace

TEST_F(DocumentPanelTest, ShowsTheDesktopPageReadOnlyWithoutRemoteResources)
{
    // The remote picture gives the page something that the control, told not to allow remote
    // resources, would have to fetch.
    writePage("<html><body><img src=\"https://example.com/x.png\">Hello</body></html>");
    auto* panel = new VXDocumentPanel(root);
    auto* edit = fakePeerAs<FakeTextEditPeer>(&panel->edit());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(panel->edit().tag(), "edit");
    EXPECT_EQ(*panel->beginChild(), &panel->edit());
    EXPECT_FALSE(edit->editable);
    EXPECT_NE(edit->html.find("Hello"), std::string::npos);
    EXPECT_FALSE(edit->remoteAllowed);
    EXPECT_EQ(edit->background, colour(VXApp::ColorBackground));
    EXPECT_EQ(edit->alternate, colour(VXApp::ColorBackgroundAlternate));
    EXPECT_EQ(edit->textColour, colour(VXApp::ColorText));

    // The scheme changes after construction, so the next check shows that onUpdateColors reads the
    // colour afresh.
    app.setColour(VXApp::ColorBackground, colorWhite);
    panel->onUpdateColors();
    EXPECT_EQ(edit->background, colorWhite);

    panel->setExteriorRect(VXRect(0, 0, 120, 80));
    panel->layout(false);
    EXPECT_EQ(panel->edit().exteriorRect(), VXRect(0, 0, 120, 80));
    // Deleting the panel also takes it out of the root's list of children.
    delete panel;
    EXPECT_EQ(root->childCount(), 0u);
}

// Any chart can hold a document panel: an oversized page on the desktop is not loaded.
TEST_F(DocumentPanelTest, OversizedPageIsNotLoaded)
{
    writePage(std::string(VXTextEditWidget::maxHtmlBytes + 1, 'x'));
    VXDocumentPanel panel(root);
    EXPECT_TRUE(fakePeerAs<FakeTextEditPeer>(&panel.edit())->html.empty());
    // The log names the bound in bytes.
    EXPECT_NE(app.logText().find(std::to_string(VXTextEditWidget::maxHtmlBytes) + " bytes"), std::string::npos)
        << app.logText();
    // The limit itself is still accepted: one byte more was refused above, exactly maxHtmlBytes
    // loads in full. The load goes through the existing panel's edit, as a panel reads the page
    // only when constructed.
    writePage(std::string(VXTextEditWidget::maxHtmlBytes, 'y'));
    EXPECT_TRUE(panel.edit().loadHtmlFromFile(app.desktopPath() + "/TestFile.html"));
    EXPECT_EQ(fakePeerAs<FakeTextEditPeer>(&panel.edit())->html.size(), VXTextEditWidget::maxHtmlBytes);
}

TEST_F(DocumentPanelTest, MissingPageShowsNothing)
{
    // No page is written here, so the test relies on a desktop folder that holds no TestFile.html.
    VXDocumentPanel panel(root);
    EXPECT_TRUE(fakePeerAs<FakeTextEditPeer>(&panel.edit())->html.empty());
    EXPECT_FALSE(panel.edit().loadHtmlFromFile(app.desktopPath() + "/none.html"));
}

TEST_F(SmallWidgetsTest, ImageViewForwardsToItsControl)
{
    // Resource names are looked up in this folder, so only the picture written next can be found.
    app.setResourceFolder(app.tempFolder());
    TestImage::writePng(app.tempFolder() + "/here.png", 2, 2);
    VXImageWidget image(root);
    EXPECT_FALSE(image.setImageUsingResource("none.png", 2, 2));
    EXPECT_TRUE(image.setImageUsingResource("here.png", 2, 2));
    image.setImageUsingGravatar("a@b.c", 12);
    EXPECT_EQ(fakePeerAs<FakeImagePeer>(&image)->gravatarSize, 12u);
}

/*
 * Gives dialog tests a host with predictable text metrics, a page that records its actions, and a
 * fixture that ties them to a root window. The app is a fixture member, so it exists before SetUp
 * makes the root and outlives the root's deletion in TearDown. Dialogs and pages are made by each
 * test with the root or a frame as parent.
 */
#pragma once

#include "FakePeers.h"
#include "RecordingRoot.h"
#include "TestApp.h"
#include "TestFontFactory.h"

#include "dialogs/VXDeferredDeletion.h"
#include "dialogs/VXDialogPageBase.h"
#include "widgets/VXContent.h"
#include "widgets/VXCustomWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The test host with a recognisable colour table and text measured at 8 points per byte and 16
// per line, wrapped at the width given.
class DialogTestApp : public ColourTableTestApp {
public:
    // Joining here keeps this class's textBoundsX in place until the workers are done.
    ~DialogTestApp() override { joinWorkers(); }
    VXRect textBoundsX(std::string text, VXFont const*, VXSize const& size) const override
    {
        if (text.empty())
            return VXRect();
        float const width = 8.0f * static_cast<float>(text.size());
        // 120 characters measure 960 points; at 400 wide that is ceil(2.4) = 3 lines, 48 high. A
        // width of 0 or less never wraps.
        float const lines = size.width() > 0 && width > size.width() ? std::ceil(width / size.width()) : 1.0f;
        return VXRect(0, 0, std::min(width, size.width()), 16.0f * lines);
    }
};

// A page whose handlers a test can hook, recording what reaches it.
class TestPage : public VXDialogPageBase {
public:
    TestPage(VXCustomWidget* parent, std::string const& tag, std::string const& layout, unsigned int number = 0,
             char const* peer = "BVNativeCustomWidget")
        : VXDialogPageBase(peer, parent, tag, layout, number)
    {
    }
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        // Recorded before the hook runs, so a hook already finds its own action in the list; the
        // base class then handles the action whatever the hook did.
        seen.push_back({sender, message, extra});
        if (onAction)
            onAction(sender, message, extra);
        return VXDialogPageBase::action(sender, message, extra);
    }
    bool validatePage() override
    {
        pageValid = true;
        return accept;
    }
    void setLayout(std::string const& text) { config = text; }
    void setSize(float width, float height)
    {
        dialogWidth = width;
        dialogHeight = height;
    }
    bool parseConfig() override
    {
        VXDialogPageBase::parseConfig();
        // Applied after the base class has parsed, so a preset wins over the parsed size; a
        // negative preset keeps it.
        if (presetWidth >= 0)
            dialogWidth = presetWidth;
        if (presetHeight >= 0)
            dialogHeight = presetHeight;
        return true;
    }
    float presetWidth = -1, presetHeight = -1;
    bool accept = true;
    std::vector<SeenAction> seen;
    std::function<void(std::string const&, std::string const&, std::string const&)> onAction;
    using VXDialogPageBase::rowUnit;
};

// Test fonts: line height 16, average width 8, so a row is 20 pixels and a character 8.
struct DialogTest : ::testing::Test {
    DialogTestApp app;
    RecordingRoot* root = nullptr;

    void SetUp() override
    {
        root = new RecordingRoot;
        root->setExteriorRect(VXRect(0, 0, 800, 600));
    }
    void TearDown() override
    {
        // The root goes first, then the deletions still deferred, then the queued peer work. The
        // script and the menu pick are static, so one left set would carry over into the next
        // test.
        delete root;
        VXDeferredDeletion::flush();
        FakePeers::pump();
        FakeDialogPeer::nextScript = nullptr;
        FakePopupMenuPeer::nextPick.clear();
    }
    VXColor colour(VXApp::ColorEnum index) const { return app.color(index); }
};

template <class Widget>
Widget* childOf(VXCustomWidget* parent, std::string const& tag)
{
    // Null both when the tag is absent and when the child is of another class.
    return dynamic_cast<Widget*>(parent->childWithTag(tag));
}

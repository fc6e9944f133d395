/*
 * Shared ground for the widget tests: a fixture that sets up a host and a recording root, a widget
 * that logs its mouse events as text, and a helper that builds content nodes. The host is a member
 * of the fixture, so it exists before the root is made and outlives it.
 */
#pragma once

#include "FakePeers.h"
#include "RecordingDrawingContext.h"
#include "RecordingRoot.h"
#include "TestApp.h"
#include "TestFontFactory.h"

#include "widgets/VXContent.h"
#include "widgets/VXCustomWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using WidgetTestApp = ColourTableTestApp;

// Every widget test runs with the test host, the test fonts (line height 16, average width 8,
// baseline 12) and a root widget 400 x 300.
struct WidgetTest : ::testing::Test {
    WidgetTestApp app;
    RecordingRoot* root = nullptr;

    void SetUp() override
    {
        root = new RecordingRoot;
        root->setExteriorRect(VXRect(0, 0, 400, 300));
    }
    void TearDown() override
    {
        // Widgets go first and the queue is emptied after them, so no message left over from one
        // test reaches the next.
        delete root;
        FakePeers::pump();
    }
    VXColor colour(VXApp::ColorEnum index) const { return app.color(index); }
};
// A custom widget hosting a given content tree.
class HostWidget : public VXCustomWidget {
public:
    explicit HostWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent) {}
    std::vector<std::string> events;
    void onMouseEnterContent(VXContent* node) override
    {
        // Logged before the base class reacts, so the entry precedes anything that reaction may
        // log.
        events.push_back("enter " + node->tag());
        VXCustomWidget::onMouseEnterContent(node);
    }
    void onMouseLeaveContent(VXContent* node) override
    {
        events.push_back("leave " + node->tag());
        VXCustomWidget::onMouseLeaveContent(node);
    }
    // Down, double click and up are just logged and do not go on to the base class, unlike enter
    // and leave.
    void onMouseDownContent(VXPoint, unsigned int, VXContent* node) override { events.push_back("down " + node->tag()); }
    void onMouseDoubleClickContent(VXPoint, unsigned int, VXContent* node) override
    {
        events.push_back("double " + node->tag());
    }
    void onMouseUpContent(VXContent* node) override
    {
        events.push_back("up " + node->tag());
        // Optional: calling an empty std::function would throw. It runs last, after the event is
        // logged.
        if (onUp)
            onUp(node);
    }
    std::function<void(VXContent*)> onUp;
};

inline VXContent* makeNode(VXContent* parent, std::string const& tag, VXRect const& rect)
{
    auto* node = new VXContent(parent);
    node->setTag(tag);
    node->setRect(rect);
    return node;
}

#pragma once

#include "FakePeers.h"
#include "PlainDocument.h"
#include "TestDocument.h"
#include "TestWorkoutDocument.h"

#include "charts/VXSensorDataPanelConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "ui/VXSensorDataPanel.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutCalculationHooks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <utility>
#include <vector>

namespace sensortest {

constexpr double NA = DBL_MAX;

// A window root that lists every action reaching it.
class WindowRoot : public VXRootWidget {
public:
    explicit WindowRoot(VXNativeWidgetBase* peer) : VXRootWidget(peer) {}
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        seen.push_back(sender + " " + message + " " + extra);
        return VXRootWidget::action(sender, message, extra);
    }
    std::vector<std::string> seen;
};

struct Channel {
    std::string name;
    std::vector<double> values;
};

// The recalculations an edit caused, and the power the workout held at the last one.
inline int recalculations = 0;
inline double powerAtRecalculation = NA;

// A workout of the test host in a data store of metric units (English on request); the
// workout's recalculation is a stand-in that records what it saw.
struct SensorDataTest : ::testing::Test {
    DocumentTestApp app;
    PlainHome home; // its units system is the test's choice
    TestWorkoutDocument workout;
    VXWorkoutCalculationHooks savedHooks;

    void SetUp() override
    {
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        app.setHomeDocument(&home);
        recalculations = 0;
        powerAtRecalculation = NA;
        VXWorkoutCalculationHooks hooks;
        hooks.derivedChannels = [](VXWorkoutDocument& w) {
            ++recalculations;
            VXDataFrame* frame = w.findVector(kPOWER);
            VXVector const* power = frame ? frame->vectorByName(kPOWER) : nullptr;
            powerAtRecalculation = power ? power->value(1) : NA;
            return false;
        };
        savedHooks = VXWorkoutCalculationHooks::install(hooks);
    }
    void TearDown() override
    {
        VXWorkoutCalculationHooks::install(savedHooks);
        app.setHomeDocument(nullptr);
    }
    void useEnglish()
    {
        home.setDefaultUnitsSystem(UnitsEnglish);
        home.initializeUnits();
    }
    // A frame of the workout: its elapsed times and channels (NA for a missing sample).
    VXDataFrame* addFrame(std::vector<double> const& times, std::vector<Channel> const& channels)
    {
        auto* frame = new VXDataFrame;
        VXVector* time = frame->createVector(kTIME, static_cast<unsigned int>(times.size()), 0);
        for (double t : times)
            time->add(t);
        for (Channel const& channel : channels) {
            VXVector* v = frame->createVector(channel.name, static_cast<unsigned int>(channel.values.size()), 0);
            for (double x : channel.values)
                v->add(x);
        }
        EXPECT_TRUE(workout.addFrame(frame));
        return frame;
    }
    // Samples every second from 0 to last.
    static std::vector<double> seconds(unsigned int last)
    {
        std::vector<double> t;
        for (unsigned int i = 0; i <= last; ++i)
            t.push_back(i);
        return t;
    }
    double sample(std::string const& channel, unsigned int index)
    {
        VXDataFrame* frame = workout.findVector(channel);
        return frame ? frame->vectorByName(channel)->value(index) : -1;
    }
};

// A sensor-data panel made by its configuration in a window that shows the workout.
struct SensorPanelTest : SensorDataTest {
    FakeWindowPeer windowPeer;
    WindowRoot* root = nullptr;
    VXSensorDataPanel* panel = nullptr;
    FakeGridPeer* grid = nullptr;

    void TearDown() override
    {
        closeWindow();
        FakePeers::pump();
        SensorDataTest::TearDown();
    }
    // Makes the window showing the document and the panel in it, hidden at first and then
    // shown, as a chart view does.
    void makePanel(VXDocumentBase* document, bool show = true)
    {
        root = new WindowRoot(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 800, 600));
        root->setDocumentX(document);
        VXSensorDataPanelConfig config;
        config.setTag("Sensor Data.zyl4chart");
        panel = dynamic_cast<VXSensorDataPanel*>(config.createWidget(root));
        ASSERT_NE(panel, nullptr);
        grid = fakePeerAs<FakeGridPeer>(&panel->grid());
        ASSERT_NE(grid, nullptr);
        panel->setExteriorRect(VXRect(0, 0, 640, 480));
        panel->setVisible(false);
        panel->onUpdateWidgets(HINT_INITIALUPDATE, nullptr);
        if (show)
            panel->setVisible(true);
    }
    void makePanel() { makePanel(&workout); }
    void closeWindow()
    {
        windowPeer.closeWindow(root);
        root = nullptr;
        panel = nullptr;
        grid = nullptr;
    }
    std::vector<std::string> columnTags() const
    {
        std::vector<std::string> tags;
        for (FakeGridPeer::Column const& c : grid->columns)
            tags.push_back(c.tag);
        return tags;
    }
    // The shown text of a cell, by column tag.
    std::string cell(unsigned int row, std::string const& tag) { return grid->displayTextForCell(row, tag); }
    void moveCursor(double x, std::string const& units)
    {
        root->setGlobalCursorPosition(x, units, NA, uINVALID);
        panel->onUpdateWidgets(HINT_CURSORMOVED, nullptr);
    }
    struct Cursor {
        double x;
        std::string xUnits;
        double y;
        std::string yUnits;
    };
    Cursor cursor() const
    {
        Cursor c;
        root->globalCursorPosition(c.x, c.xUnits, c.y, c.yUnits);
        return c;
    }
};

} // namespace sensortest

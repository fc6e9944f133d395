#pragma once

#include "FakePeers.h"
#include "FileDocument.h"
#include "StoreTestApp.h"

#include "athlete/VXAthleteDocument.h"
#include "mainwindow/VXRootWidget.h"

#include <gtest/gtest.h>

#include <string>

class VXPanelConfig;
class VXWorkoutDocument;

// The bytes of a chart file of the level whose configuration is config (taken), tagged name.
std::string chartFileBytes(std::string const& level, VXPanelConfig* config, std::string const& name);
// A chart file of an athlete console (athlete level) or a workout console (workout level).
std::string consoleChartBytes(std::string const& level, std::string const& name);

// A data store with one athlete, Smith_John, open, and a window whose root can show it.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the athlete in the window.
    void showAthlete();
    // Opens a real ride as a workout of the athlete and shows it; false without the data folder.
    bool showRide();
    // Links the athlete to a service account, in its document and in the home's athlete cache.
    void linkAthleteToService();
    // Shows the athlete with two athlete charts checked out in the top view, A selected; A links B.
    void showTwoCharts();
    std::string library(std::string const& level) const;
    std::string athleteCharts(std::string const& level, std::string const& sport = std::string()) const;
    std::string pathIn(std::string const& folder, std::string const& name) const;
    bool exists(std::string const& path) const;

    StoreTestApp app;
    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    VXAthleteDocument* athlete = nullptr;
    VXWorkoutDocument* ride = nullptr;
    std::string rideBytes;
};

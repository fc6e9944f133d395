#pragma once

#include "WebLoopbackServer.h"
#include "FakePeers.h"
#include "PlainDocument.h"
#include "RecordingDrawingContext.h"
#include "RecordingRoot.h"
#include "TestData.h"
#include "TestDocument.h"
#include "TestWorkoutDocument.h"

#include "charts/VXMapPanelConfig.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "drawing/VXMapPanel.h"
#include "drawing/VXTileQueue.h"
#include "drawing/VXTileThread.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXHints.h"
#include "runtime/VXMemoryReader.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXWorkoutRangeItem.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace maptest {

constexpr double NA = DBL_MAX;

// A host with a numeric build, since loading refuses documents of builds below 19.
class MapTestApp : public DocumentTestApp {
public:
    MapTestApp() { setApplicationVersion("812"); }
    // A tile download ending starts the next through this host's dispatch: every download ends
    // before the destructors below change what the host is.
    ~MapTestApp() override { joinWorkers(); }
    // The window's first document starts the application's start-up work, which is not what
    // these tests look at; its log lines would hide the map's own.
    void onReady() override {}
};

// Runs main-thread work until the condition holds; false after about ten seconds.
inline bool pumpUntil(TestApp& app, std::function<bool()> const& done)
{
    for (int i = 0; i < 2000; ++i) {
        app.pumpMainQueue();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    app.pumpMainQueue();
    return done();
}

// Waits until no tile download runs or waits, then delivers what they posted.
inline bool settleDownloads(TestApp& app)
{
    VXTileQueue* queue = app.tileQueue();
    return pumpUntil(app, [queue] { return queue->running() == 0 && queue->waiting() == 0; });
}

inline std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files of a folder, by name; empty when it does not exist.
inline std::vector<std::string> filesIn(std::string const& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto const& entry : std::filesystem::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The tile server for one test, put back to the default afterwards.
struct TileServerFixture : ::testing::Test {
    MapTestApp app;
    WebLoopbackServer server;
    std::string const defaultServer = VXTileThread::serverAddress();

    // No test reaches past this machine: until a test chooses, the server has no tiles.
    TileServerFixture() { VXTileThread::setServerAddress(server.url("/missing")); }
    void useServer(std::string const& prefix = "") { ASSERT_TRUE(VXTileThread::setServerAddress(server.url(prefix))); }
    ~TileServerFixture() override { VXTileThread::setServerAddress(defaultServer); }
    std::string tilesFolder() const
    {
        return app.appendToPath(app.removeLastPathComponent(app.settingsPath()), "tiles");
    }
    std::vector<std::string> tileRequests() const
    {
        std::vector<std::string> tiles;
        for (std::string const& path : server.requests())
            if (path.find("/tiles/1.0.0/map/") != std::string::npos)
                tiles.push_back(path);
        return tiles;
    }
};

// A window that shows a workout, with a map panel made by its configuration.
struct MapPanelFixture : TileServerFixture {
    PlainHome home;
    TestWorkoutDocument workout;
    FakeWindowPeer windowPeer;
    VXRootWidget* root = nullptr;
    VXMapPanel* panel = nullptr;

    MapPanelFixture()
    {
        home.setDefaultUnitsSystem(UnitsMetric);
        home.initializeUnits();
        app.setHomeDocument(&home);
    }
    ~MapPanelFixture() override
    {
        closeWindow();
        FakePeers::pump();
        app.setHomeDocument(nullptr);
    }
    // Loads a real device file into the workout; false (with the error) when it fails.
    bool loadRide(std::string const& path, std::string& error)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        VXMemoryReader reader(bytes.data(), static_cast<unsigned int>(bytes.size()), path);
        std::string const extension = path.substr(path.rfind('.') + 1);
        return workout.loadDocument(&reader, extension, error);
    }
    // A frame of positions, one sample a second, the first at 1 s (it covers the first second).
    void addPositions(std::vector<double> const& latitudes, std::vector<double> const& longitudes)
    {
        auto* frame = new VXDataFrame;
        auto const n = static_cast<unsigned int>(latitudes.size());
        VXVector* time = frame->createVector(kTIME, n, 0);
        VXVector* lat = frame->createVector(kLATITUDE, n, 0);
        VXVector* lon = frame->createVector(kLONGITUDE, n, 0);
        for (unsigned int i = 0; i < n; ++i) {
            time->add(i + 1);
            lat->add(latitudes[i]);
            lon->add(longitudes[i]);
        }
        ASSERT_TRUE(workout.addFrame(frame));
        if (!workout.findRangeByTag(rALL)) {
            ASSERT_TRUE(workout.addWorkoutRange(new VXWorkoutRangeItem("All", rALL, 0, n, false)));
        }
    }
    // Makes the window showing the document, selects the ranges and makes the panel.
    void makePanel(VXDocumentBase* document, std::vector<std::string> const& ranges, VXSize size = VXSize(400, 300))
    {
        root = new VXRootWidget(&windowPeer);
        windowPeer.create(root, nullptr);
        root->setExteriorRect(VXRect(0, 0, 1000, 800));
        root->setDocumentX(document);
        VXTagSet selection;
        for (std::string const& tag : ranges)
            if (workout.findRangeByTag(tag))
                selection.insert(tag);
        root->setFilterSelection(selection);
        VXMapPanelConfig config;
        config.setTag("Map.zyl4chart");
        panel = dynamic_cast<VXMapPanel*>(config.createWidget(root));
        ASSERT_NE(panel, nullptr);
        panel->setExteriorRect(VXRect(0, 0, size.width(), size.height()));
        panel->onUpdateWidgets(HINT_INITIALUPDATE, nullptr);
    }
    void makePanel(std::vector<std::string> const& ranges = {rALL}) { makePanel(&workout, ranges); }
    void closeWindow()
    {
        if (root)
            windowPeer.closeWindow(root);
        root = nullptr;
        panel = nullptr;
    }
    // Hands posted tiles to the window, as the application does with every root widget.
    void deliverTilesToWindow()
    {
        app.setUpdateHook([this](unsigned int hints, VXObject* extra) {
            if (root)
                root->onUpdateWidgets(hints, extra);
        });
    }
};

} // namespace maptest

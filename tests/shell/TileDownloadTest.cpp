#include "WebLoopbackServer.h"
#include "ShellTestApp.h"

#include "drawing/VXMapMosaicContent.h"
#include "drawing/VXTileQueue.h"
#include "drawing/VXTileThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

// The shell's stop of the background threads covers the map's tile downloads: it tells a
// download that waits on a slow server to quit and reports it running until it has ended,
// and the answer that comes after the quit is not stored.
TEST(TileDownloads, TheShellsStopEndsThemBeforeItReportsDone)
{
    auto* app = dynamic_cast<ShellTestApp*>(theApp());
    ASSERT_NE(app, nullptr);
    WebLoopbackServer server;
    std::string const saved = VXTileThread::serverAddress();
    ASSERT_TRUE(VXTileThread::setServerAddress(server.url("/late")));
    // A tile no other run has cached.
    unsigned int const row = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count() % 1000);
    std::string const path = VXMapMosaicContent::tilePath(10, 7, row);
    new VXTileThread(10, 7, row, path);
    for (int i = 0; i < 2000 && server.requests().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(server.requests().empty());

    EXPECT_FALSE(app->stopBackgroundThreads());
    bool stopped = false;
    for (int i = 0; i < 2000 && !stopped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stopped = app->stopBackgroundThreads();
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(app->tileQueue()->running(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
    VXTileThread::setServerAddress(saved);
}

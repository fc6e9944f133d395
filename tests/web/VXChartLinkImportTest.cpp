/*
 * Follows chart links from a loopback web server into an athlete's chart library. The fixture
 * opens one athlete in a store, shows it in a window and makes that window the app's target, since
 * an imported chart is linked to that athlete and selected in that window. Each test serves some
 * bytes and passes their link to open(), which pumps the main queue until no link download is
 * left. After that the library folder, the athlete's linked charts, the selected chart and the
 * alerts can be checked without racing the download.
 */
#include "FakePeers.h"
#include "FileDocument.h"
#include "WebLoopbackServer.h"
#include "StoreTestApp.h"
#include "TestFiles.h"

#include "charts/VXAthleteConsolePanelConfig.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXZipFile.h"
#include "runtime/VXEncoder.h"
#include "runtime/VXMemoryWriter.h"
#include "vocabulary/VXGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A data store whose one window shows the athlete Smith_John.
class WindowStoreApp : public StoreTestApp {
public:
    // Workers are joined here, while window and the activeRoot() override still exist. By the time
    // the base destructor runs, both are gone and a virtual call would reach the base version.
    ~WindowStoreApp() override { joinWorkers(); }
    VXRootWidget* activeRoot() const override { return window; }
    VXRootWidget* window = nullptr;
};

// Serializes a chart in memory, so a test can serve these bytes and later compare the stored file
// with them. The name becomes the panel's tag as well as the writer's name.
std::string chartBytes(std::string const& name)
{
    FileChart chart;
    chart.setDocumentType(xATHLETELEVEL);
    auto* config = new VXAthleteConsolePanelConfig;
    config->setTag(name);
    chart.setPanelConfig(config);
    VXMemoryWriter writer(name);
    EXPECT_TRUE(chart.writeDocument(&writer));
    // The size is passed because the data is binary and may hold zero bytes.
    return std::string(reinterpret_cast<char const*>(writer.data()), writer.size());
}

class ChartLinkImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.addAthlete("Smith_John", "Smith", "John");
        athlete = dynamic_cast<VXAthleteDocument*>(app.open(app.storeFolder() + "/Smith_John/Smith_John.zyl4athlete"));
        ASSERT_NE(athlete, nullptr);
        app.window = new VXRootWidget(&peer);
        peer.create(app.window, nullptr);
        app.window->setDocumentX(athlete);
        app.setGuiTarget(app.window);
    }
    void TearDown() override
    {
        // The app lets go of the window before it is closed, so that nothing is directed at a
        // closed window.
        app.setGuiTarget(nullptr);
        peer.closeWindow(app.window);
        app.window = nullptr;
        // A failed assertion in SetUp still leads to TearDown, so athlete can be null here.
        if (athlete)
            athlete->safeCloseDocument();
        FakePeers::pump();
    }
    std::string link(std::string const& path) const
    {
        // The path has to begin with a slash, or it would run into the port number.
        return "zyl4://127.0.0.1:" + std::to_string(server.port()) + path;
    }
    std::string library() const { return app.home()->chartLibraryDirectory(xATHLETELEVEL); }
    // A link as the shell hands it on, followed until its download has been taken up.
    void open(std::string const& url)
    {
        app.openURL(url);
        EXPECT_TRUE(app.pumpMainQueueUntil([this] { return app.linkDownloads() == 0; })) << url;
    }

    // Members are destroyed in reverse order, so the server outlives the app, whose destructor
    // joins workers that may still be using a connection.
    WebLoopbackServer server;
    WindowStoreApp app;
    FakeWindowPeer peer;
    VXAthleteDocument* athlete = nullptr;
};

TEST_F(ChartLinkImport, LinkedChartIsImportedAndCheckedOut)
{
    std::string const bytes = chartBytes("Power.zyl4chart");
    server.serve("/c/Power.zyl4chart", bytes);
    open(link("/c/Power.zyl4chart"));
    EXPECT_EQ(readFileBytes(library() + "/Power.zyl4chart"), bytes);
    EXPECT_TRUE(athlete->isChartLinked(xATHLETELEVEL, "", "Power.zyl4chart"));
    EXPECT_EQ(app.window->selectedChart(), "Power.zyl4chart");
    EXPECT_TRUE(app.alerts().empty());
}

// Both charts reach the library, but only Pack.zyl4chart is linked and selected. It is the first
// entry and shares its base name with the served Pack.zip.
TEST_F(ChartLinkImport, LinkedPackIsImportedAndItsMainChartCheckedOut)
{
    std::string const packPath = app.tempFolder() + "/made.zip";
    std::string const main = chartBytes("Pack.zyl4chart"), other = chartBytes("Other.zyl4chart");
    {
        // A zip's directory stands at its end, so the archive has to be closed before its bytes
        // are read back for serving.
        VXZipFile zip;
        ASSERT_TRUE(zip.create(packPath));
        ASSERT_TRUE(zip.addFromMemory("Pack.zyl4chart", main));
        ASSERT_TRUE(zip.addFromMemory("Other.zyl4chart", other));
        ASSERT_TRUE(zip.close());
    }
    server.serve("/c/Pack.zip", readFileBytes(packPath));
    open(link("/c/Pack.zip"));
    EXPECT_EQ(readFileBytes(library() + "/Pack.zyl4chart"), main);
    EXPECT_EQ(readFileBytes(library() + "/Other.zyl4chart"), other);
    EXPECT_TRUE(athlete->isChartLinked(xATHLETELEVEL, "", "Pack.zyl4chart"));
    EXPECT_FALSE(athlete->isChartLinked(xATHLETELEVEL, "", "Other.zyl4chart"));
    EXPECT_EQ(app.window->selectedChart(), "Pack.zyl4chart");
    // The downloaded archive went through the store's trash and is gone.
    std::string error;
    for (auto const& entry : fs::directory_iterator(app.home()->trashDirectory(error)))
        EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
}

TEST_F(ChartLinkImport, DamagedChartFromALinkIsReportedAndNotStored)
{
    // The nine characters and 0x1A form the same ten-byte opening as in the valid older chart
    // below, so the damage lies in what follows it.
    server.serve("/c/Bad.zyl4chart", std::string("zyl4chart\x1A", 10) + "garbage");
    open(link("/c/Bad.zyl4chart"));
    EXPECT_EQ(app.alerts().size(), 1u);
    EXPECT_FALSE(fs::exists(library() + "/Bad.zyl4chart"));
    EXPECT_TRUE(app.window->selectedChart().empty());
}

TEST_F(ChartLinkImport, OlderGraphChartFromALinkIsImportedAsTheKindOfItsLevel)
{
    // Older files store the graphs' common base name; a link's file has no folder to tell the kind.
    VXEncoder chart(400);
    chart.encode(992u, std::string(xATHLETELEVEL));
    chart.encode(401u, std::string("VXGraphConfig"));
    chart.structArchive(402);
    VXMemoryWriter writer("");
    chart.write(&writer);
    // The lengths 10 and 4 are explicit. Without the 4, the closing bytes would be cut off at
    // their zero.
    std::string const bytes = std::string("zyl4chart\x1A", 10) +
                              std::string(reinterpret_cast<char const*>(writer.data()), writer.size()) +
                              std::string("\xA4\xB2\x02\x00", 4);
    // The link carries the space as %20, while the stored, linked and selected names have a real
    // space.
    server.serve("/c/Old%20Graph.zyl4chart", bytes);
    open(link("/c/Old%20Graph.zyl4chart"));
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(app.alerts().empty()) << app.alerts().front();
    EXPECT_EQ(readFileBytes(library() + "/Old Graph.zyl4chart"), bytes);
    EXPECT_TRUE(athlete->isChartLinked(xATHLETELEVEL, "", "Old Graph.zyl4chart"));
    EXPECT_EQ(app.window->selectedChart(), "Old Graph.zyl4chart");
}

// The pack is refused as a whole: with 300 entries against a limit of 256, not even the first one,
// C0, is stored.
TEST_F(ChartLinkImport, OversizedPackFromALinkIsRefusedWithAnAlert)
{
    std::string const packPath = app.tempFolder() + "/many.zip";
    std::string const one = chartBytes("One.zyl4chart");
    {
        VXZipFile zip;
        ASSERT_TRUE(zip.create(packPath));
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(zip.addFromMemory("C" + std::to_string(i) + ".zyl4chart", one));
        ASSERT_TRUE(zip.close());
    }
    server.serve("/c/Many.zip", readFileBytes(packPath));
    open(link("/c/Many.zip"));
    // This has to stop the test on failure, because the next line indexes the list.
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_EQ(app.alerts()[0], "Unable to import the chart pack. It holds more than 256 files.");
    EXPECT_FALSE(fs::exists(library() + "/C0.zyl4chart"));
    EXPECT_TRUE(app.window->selectedChart().empty());
}

} // namespace

/*
 * Follows a map tile from its address to the cache folder. Creating a VXTileThread hands a
 * download to the application's tile queue, which runs a few at once; an answer that passes
 * isTileAnswer() is written to the tile's path and then announced through HINT_TILE, while other
 * answers leave neither file nor announcement. The server address is shared by the whole process,
 * so tests without the fixture save it and put it back. The application and its settings path have
 * to be ready before tilePath() is asked, and settleDownloads() must run before results are read.
 */
#include "MapTestSupport.h"
#include "RecordingWebClients.h"

#include "drawing/VXMapMosaicContent.h"
#include "runtime/VXStringObject.h"

#include <memory>
#include <mutex>

using namespace maptest;

namespace {

// Paths of the tiles announced so far.
struct Announcements {
    std::vector<std::string> paths;
    // The hook keeps a pointer to this object, so it must stay alive and in place while the
    // application can still send updates; the tests let their downloads settle first. An update
    // counts when its hint is exactly HINT_TILE and its extra is a string; a null extra fails the
    // cast and is passed over.
    void listen(TestApp& app)
    {
        app.setUpdateHook([this](unsigned int hints, VXObject* extra) {
            auto const* path = dynamic_cast<VXStringObject const*>(extra);
            if (hints == HINT_TILE && path)
                paths.push_back(path->value());
        });
    }
};

// Looks for ".part" anywhere in a file name, the mark of a tile still being written.
bool hasTemporaryFiles(std::string const& folder)
{
    for (std::string const& name : filesIn(folder))
        if (name.find(".part") != std::string::npos)
            return true;
    return false;
}

} // namespace

using VXTileThreadDownload = TileServerFixture;

// An answer is a tile when the transfer succeeded, the status is in the 200 range, the body starts
// with a PNG or JPEG signature and the size is within the limit.
TEST(VXTileThread, AcceptsOnlyASuccessfulImageOfTileSize)
{
    std::string const png = WebLoopbackServer::tilePicture();
    // The length is given because these are raw bytes: four of signature and four of text. The
    // letter r is no hexadecimal digit, so it ends the escape before it.
    std::string const jpeg("\xFF\xD8\xFF\xE0rest", 8);
    // The refused cases mostly break one condition at a time: a good picture with status 500, or a
    // good status with a web page. The truncated body has 5 of the 8 bytes of a PNG signature, and
    // the oversized one starts correctly but exceeds the limit by the length of the picture.
    struct Case {
        char const* what;
        std::string body;
        bool failed;
        long status;
        bool accepted;
    } const cases[] = {
        {"png", png, false, 200, true},
        {"jpeg", jpeg, false, 200, true},
        {"other 2xx", png, false, 203, true},
        {"failed transfer", png, true, 200, false},
        {"the client's error text", "{\"error\":\"Couldn't connect to server\"}", true, 0, false},
        {"error status with a picture", png, false, 500, false},
        {"redirect", png, false, 302, false},
        {"no status", png, false, 0, false},
        {"web page", "<html>no tile</html>", false, 200, false},
        {"empty", "", false, 200, false},
        {"truncated signature", png.substr(0, 5), false, 200, false},
        {"too big", png + std::string(VXTileThread::maxTileBytes, 'x'), false, 200, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(VXTileThread::isTileAnswer(c.body, c.failed, c.status), c.accepted) << c.what;
}

TEST(VXTileThread, ServerIsHttpsOrThisMachine)
{
    // Put back at the end, because tests that run later in this process use the same address.
    std::string const saved = VXTileThread::serverAddress();
    EXPECT_EQ(std::string(VXTileThread::defaultServerAddress).rfind("https://", 0), 0u);
    EXPECT_TRUE(VXTileThread::setServerAddress("https://tiles.example.org/"));
    // The slash at the end is dropped, so that a path can be appended without doubling it.
    EXPECT_EQ(VXTileThread::serverAddress(), "https://tiles.example.org");
    // Plain http is accepted for this machine alone, and the whole host name counts:
    // 127.0.0.1.example.org merely begins like the loopback address. A refused address leaves the
    // previous one in force.
    for (char const* refused : {"http://tiles.example.org", "http://127.0.0.1.example.org", "ftp://127.0.0.1",
                                "file:///tmp", "", "tiles.example.org"}) {
        EXPECT_FALSE(VXTileThread::setServerAddress(refused)) << refused;
        EXPECT_EQ(VXTileThread::serverAddress(), "https://tiles.example.org");
    }
    EXPECT_TRUE(VXTileThread::setServerAddress("http://127.0.0.1:8080/base"));
    EXPECT_TRUE(VXTileThread::setServerAddress("http://localhost"));
    EXPECT_TRUE(VXTileThread::setServerAddress(saved));
}

// With {z}, {x} and {y} all present the address is a template; otherwise it is a base to which a
// fixed path is appended. The credit's name and link follow from the same address.
TEST(VXTileThread, AddressIsATemplateOrABaseWithTheFixedPath)
{
    std::string const saved = VXTileThread::serverAddress();
    struct Case {
        char const* server;
        char const* address;
        char const* provider;
        char const* link;
    };
    // In the third case the placeholders are out of order and {z} appears twice, so zoom 12,
    // column 2145 and row 1434 become 12/1434/2145/12: places are filled by name, not by position.
    // The provider's name keeps the port, and its link keeps the scheme and host without the path.
    Case const cases[] = {
        {VXTileThread::defaultServerAddress, "https://tile.openstreetmap.org/12/2145/1434.png", "OpenStreetMap",
         "https://www.openstreetmap.org/"},
        {"https://tiles.example.org/base/", "https://tiles.example.org/base/tiles/1.0.0/map/12/2145/1434.jpg",
         "tiles.example.org", "https://tiles.example.org/"},
        {"https://a.example.org:8443/{z}/{y}/{x}/{z}", "https://a.example.org:8443/12/1434/2145/12", "a.example.org:8443",
         "https://a.example.org:8443/"},
        // Not every placeholder: a base address.
        {"https://tiles.example.org/{z}", "https://tiles.example.org/{z}/tiles/1.0.0/map/12/2145/1434.jpg",
         "tiles.example.org", "https://tiles.example.org/"},
    };
    for (Case const& c : cases) {
        ASSERT_TRUE(VXTileThread::setServerAddress(c.server)) << c.server;
        EXPECT_EQ(VXTileThread::tileAddress(12, 2145, 1434), c.address) << c.server;
        EXPECT_EQ(VXTileThread::providerName(), c.provider) << c.server;
        EXPECT_EQ(VXTileThread::providerLink(), c.link) << c.server;
    }
    EXPECT_TRUE(VXTileThread::setServerAddress(saved));
}

TEST_F(VXTileThreadDownload, StoresTheTileAndAnnouncesItsPath)
{
    useServer();
    Announcements heard;
    heard.listen(app);
    std::string const path = VXMapMosaicContent::tilePath(12, 2145, 1434);
    // Creating the object is enough to queue the download. The pointer is not kept, since finished
    // threads are freed without the caller.
    new VXTileThread(12, 2145, 1434, path);
    ASSERT_TRUE(settleDownloads(app));

    EXPECT_EQ(tileRequests(), std::vector<std::string>{"/tiles/1.0.0/map/12/2145/1434.jpg"});
    EXPECT_EQ(readFile(path), WebLoopbackServer::tilePicture());
    // Comparing whole lists shows that the path was announced once, and that no temporary file
    // stayed beside the tile.
    EXPECT_EQ(heard.paths, std::vector<std::string>{path});
    EXPECT_EQ(filesIn(tilesFolder()), std::vector<std::string>{"z12x2145y1434.jpg"});
    EXPECT_TRUE(app.logText().empty()) << app.logText();
}

TEST_F(VXTileThreadDownload, ATemplateAddressIsAskedAsItIsAndTheProgramNamesItself)
{
    // The handler runs for the server while the test goes on, so both sides take this lock. The
    // mutex and the lists are declared before the server and are therefore destroyed after it,
    // while it may still refer to them.
    std::mutex mutex;
    std::vector<std::string> asked;
    std::vector<std::string> agents;
    WebLoopbackServer templated([&](WebLoopbackServer::Request const& request) {
        std::lock_guard<std::mutex> guard(mutex);
        asked.push_back(request.path);
        agents.push_back(request.header("User-Agent"));
        return WebLoopbackServer::answer(200, "OK", WebLoopbackServer::tilePicture(), "Content-Type: image/png\r\n");
    });
    ASSERT_TRUE(VXTileThread::setServerAddress(templated.url("/osm/{z}/{x}/{y}.png")));
    std::string const path = VXMapMosaicContent::tilePath(3, 4, 2);
    new VXTileThread(3, 4, 2, path);
    ASSERT_TRUE(settleDownloads(app));

    EXPECT_EQ(readFile(path), WebLoopbackServer::tilePicture());
    std::lock_guard<std::mutex> guard(mutex);
    EXPECT_EQ(asked, std::vector<std::string>{"/osm/3/4/2.png"});
    ASSERT_EQ(agents.size(), 1u);
    // Compares just the beginning, so the test does not depend on what follows the slash.
    EXPECT_EQ(agents[0].rfind("ZYL4/", 0), 0u) << agents[0];
}

TEST_F(VXTileThreadDownload, AnswersThatAreNoTileAreNeitherStoredNorAnnounced)
{
    Announcements heard;
    heard.listen(app);
    std::string const path = VXMapMosaicContent::tilePath(5, 16, 11);
    // The same tile is requested under seven prefixes, whose answers fail in different ways. As
    // the path stays the same, a failure that was remembered would lower the number of requests
    // counted after the loop.
    for (char const* prefix : {"/html", "/missing", "/fail", "/empty", "/huge", "/drop", "/nowhere"}) {
        useServer(prefix);
        new VXTileThread(5, 16, 11, path);
        ASSERT_TRUE(settleDownloads(app)) << prefix;
        EXPECT_TRUE(filesIn(tilesFolder()).empty()) << prefix;
    }
    EXPECT_TRUE(heard.paths.empty());
    // Each was asked for: a missing tile is asked for again the next time.
    EXPECT_EQ(tileRequests().size(), 7u);

    // A JPEG is a tile like a PNG.
    useServer("/jpeg");
    // Succeeds for the very tile that failed seven times before.
    new VXTileThread(5, 16, 11, path);
    ASSERT_TRUE(settleDownloads(app));
    EXPECT_EQ(readFile(path).substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(heard.paths, std::vector<std::string>{path});
}

TEST_F(VXTileThreadDownload, TheClientEndsAnAnswerPastTheTileSizeAsItArrives)
{
    useServer("/huge");
    // Created before the download, so that the client used by the thread is among those recorded.
    RecordingWebClients clients;
    std::string const path = VXMapMosaicContent::tilePath(7, 64, 42);
    new VXTileThread(7, 64, 42, path);
    ASSERT_TRUE(settleDownloads(app));
    ASSERT_EQ(clients.gets().size(), 1u);
    // The limit is handed to the client with the request, so an oversized answer can be cut off
    // during the transfer instead of being collected first and refused afterwards.
    EXPECT_EQ(clients.gets()[0].limit, VXTileThread::maxTileBytes);
    EXPECT_TRUE(filesIn(tilesFolder()).empty());
}

// Makes writing fail at three stages: replacing the final file, creating the folder, and creating
// a file in it. Each must be logged, and none may announce a tile.
TEST_F(VXTileThreadDownload, FailedWritesLeaveNoPartOfATile)
{
    useServer();
    // A tile that did not reach the cache is not announced: its node would find no file.
    Announcements heard;
    heard.listen(app);
    // The tile's name is taken by a folder: the finished file cannot replace it.
    std::string const path = VXMapMosaicContent::tilePath(4, 3, 2);
    // The folder has something inside, so it cannot be replaced by a file, and the check further
    // down shows that its content survived.
    std::filesystem::create_directories(path + "/inside");
    new VXTileThread(4, 3, 2, path);
    ASSERT_TRUE(settleDownloads(app));
    EXPECT_NE(app.logText().find("Error writing to " + path), std::string::npos) << app.logText();
    EXPECT_FALSE(hasTemporaryFiles(tilesFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));

    // The cache folder cannot be made: a file stands where it should be.
    std::string const blocked = app.tempFolder() + "/blocked";
    { std::ofstream(blocked) << "a file"; }
    // A component of this path is a regular file, so no folder can be created below it, whoever
    // runs the test.
    std::string const elsewhere = blocked + "/tiles/z4x3y2.jpg";
    new VXTileThread(4, 3, 2, elsewhere);
    ASSERT_TRUE(settleDownloads(app));
    EXPECT_NE(app.logText().find("Unble to create " + blocked + "/tiles. "), std::string::npos) << app.logText();
    EXPECT_EQ(readFile(blocked), "a file");

    // The folder exists but takes no new file.
    std::string const locked = app.tempFolder() + "/locked";
    std::filesystem::create_directories(locked + "/tiles");
    // Read and execute permission let the folder be listed and entered, but no file can be created
    // in it.
    std::filesystem::permissions(locked + "/tiles", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // (Someone who may write anywhere can write there too.)
    if (!std::ofstream(locked + "/tiles/probe").good()) {
        new VXTileThread(4, 3, 2, locked + "/tiles/z4x3y2.jpg");
        ASSERT_TRUE(settleDownloads(app));
        EXPECT_NE(app.logText().find("Unble to create " + locked + "/tiles/z4x3y2.jpg"), std::string::npos)
            << app.logText();
    }
    // Write permission is given back so that the folder can be emptied and removed later.
    std::filesystem::permissions(locked + "/tiles", std::filesystem::perms::owner_all);
    EXPECT_TRUE(heard.paths.empty());
}

// A file already at the path does not stop a download, and readers find either the old content or
// the complete new one.
TEST_F(VXTileThreadDownload, ReplacingACachedTileIsAllOrNothing)
{
    useServer();
    std::string error;
    // The test writes the old tile itself before any download, so the folder must exist by then.
    ASSERT_TRUE(app.createDirectory(tilesFolder(), error));
    std::string const path = VXMapMosaicContent::tilePath(6, 33, 22);
    { std::ofstream(path, std::ios::binary) << "old"; }
    // Several downloads of the same tile at once each replace it whole.
    for (int i = 0; i < 6; ++i)
        new VXTileThread(6, 33, 22, path);
    ASSERT_TRUE(settleDownloads(app));
    // Whichever of the six finishes last, the file must equal the whole picture, and one name must
    // be left in the folder.
    EXPECT_EQ(readFile(path), WebLoopbackServer::tilePicture());
    EXPECT_EQ(filesIn(tilesFolder()), std::vector<std::string>{"z6x33y22.jpg"});
}

TEST_F(VXTileThreadDownload, DownloadsRunAFewAtATimeAndAreFreed)
{
    useServer("/late");
    // The count covers the whole process and may include threads left from earlier tests, so
    // differences are compared.
    int const before = VXTileThread::liveCount();
    for (unsigned int column = 0; column < 10; ++column)
        new VXTileThread(4, column, 5, VXMapMosaicContent::tilePath(4, column, 5));
    VXTileQueue* queue = app.tileQueue();
    // Read right after the ten were created, while the late answers keep the first ones busy; the
    // rest must be waiting. The peak checked below covers the time in between.
    EXPECT_LE(queue->running(), VXTileQueue::maxRunning);
    EXPECT_GT(queue->waiting(), 0u);
    ASSERT_TRUE(settleDownloads(app));
    EXPECT_EQ(queue->started(), 10u);
    EXPECT_LE(queue->peakRunning(), VXTileQueue::maxRunning);
    EXPECT_EQ(filesIn(tilesFolder()).size(), 10u);
    // Finished threads go as later ones end; at most the last few are still to be freed.
    EXPECT_LE(VXTileThread::liveCount() - before, static_cast<int>(VXTileQueue::maxRunning));
}

// Uses its own application instead of the fixture's, so that it can be destroyed in the middle of
// the test.
TEST(VXTileThreadShutDown, EndingTheApplicationWhileADownloadWaitsEndsItCleanly)
{
    WebLoopbackServer server;
    std::string const saved = VXTileThread::serverAddress();
    ASSERT_TRUE(VXTileThread::setServerAddress(server.url("/late")));
    // mkdtemp() replaces the six X in place, so this has to be a writable array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/zyl4-tiles-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string const folder = pattern;
    int const before = VXTileThread::liveCount();
    {
        auto app = std::make_unique<MapTestApp>();
        // Set before tilePath() is called, because the tiles folder lies next to the settings
        // file.
        app->setSettingsPath(folder + "/settings/ZYL4.zyl4settings");
        std::string const path = VXMapMosaicContent::tilePath(3, 1, 1);
        new VXTileThread(3, 1, 1, path);
        // More than can run: the rest wait and are dropped.
        for (unsigned int row = 2; row < 8; ++row)
            new VXTileThread(3, 1, row, VXMapMosaicContent::tilePath(3, 1, row));
        // Waits up to 2000 * 5 ms, or ten seconds, until a request has reached the server; without
        // it the application could end before a download was really under way.
        for (int i = 0; i < 2000 && server.requests().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(server.requests().empty());
        // The expected false goes with a request that is still unanswered; destroying the
        // application right afterwards must then cope with that download.
        EXPECT_FALSE(app->stopBackgroundThreads());
        app.reset();
    }
    // The answers came after the quit: nothing was stored, and no download is left.
    EXPECT_EQ(VXTileThread::liveCount(), before);
    EXPECT_TRUE(filesIn(folder + "/settings/tiles").empty());
    // Seven downloads were created, but the server saw no more requests than may run at once, so
    // the waiting ones were dropped without being sent.
    EXPECT_LE(server.requests().size(), VXTileQueue::maxRunning);
    std::filesystem::remove_all(folder);
    VXTileThread::setServerAddress(saved);
}

namespace {

// Ends its background work as a switch of data store does, before the next home opens.
class StoreSwitchApp : public MapTestApp {
public:
    // Joins the workers while the object is still a complete StoreSwitchApp, before the base
    // classes are taken apart.
    ~StoreSwitchApp() override { joinWorkers(); }
    using VXApp::finishBackgroundThreads;
};

} // namespace

// Once the background work is finished the queue turns downloads away, and opening a home document
// makes it accept them again.
TEST(VXTileThreadStoreSwitch, DownloadsRunAgainOnceTheNextHomeDocumentIsOpened)
{
    WebLoopbackServer server;
    std::string const saved = VXTileThread::serverAddress();
    ASSERT_TRUE(VXTileThread::setServerAddress(server.url("")));
    char pattern[] = "/tmp/zyl4-tiles-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string const folder = pattern;
    {
        StoreSwitchApp app;
        app.setSettingsPath(folder + "/settings/ZYL4.zyl4settings");
        std::string const path = VXMapMosaicContent::tilePath(9, 270, 180);
        app.finishBackgroundThreads();
        // Between the old store's end and the next home document, a download is dropped.
        new VXTileThread(9, 270, 180, path);
        // Dropped means not started; the count of 1 at the end shows that it was not kept and run
        // later either.
        EXPECT_EQ(app.tileQueue()->started(), 0u);
        app.openHomeDocument();
        new VXTileThread(9, 270, 180, path);
        ASSERT_TRUE(settleDownloads(app));
        EXPECT_EQ(app.tileQueue()->started(), 1u);
        EXPECT_EQ(readFile(path), WebLoopbackServer::tilePicture());
    }
    // Comes after the inner block, so the application and its workers are gone before their folder
    // is removed.
    std::filesystem::remove_all(folder);
    VXTileThread::setServerAddress(saved);
}

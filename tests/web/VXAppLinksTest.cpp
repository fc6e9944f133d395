/*
 * Follows chart links from the text of a zyl4 address to an import or an alert. Most of the
 * fixture's tests hand a link to the application, run its main queue until no link download is
 * left, and then look at the recorded imports and alerts. The tests without the fixture call the
 * parser and the content check directly, with tables of links that must be accepted or refused.
 * Together they pin down which name a link gives, which host and scheme it is fetched from, and
 * which refusals stay silent.
 */
#include "BVEasyWeb.h"
#include "RecordingWebClients.h"
#include "WebLoopbackServer.h"
#include "TestApp.h"

#include "runtime/VXChartLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what a link would import into a stand-in active window.
class LinkApp : public TestApp {
public:
    // The workers are joined here, while this class's members and overrides still exist. By the
    // time the base destructor runs, a call would no longer reach them.
    ~LinkApp() override { joinWorkers(); }
    // The address is only a non-null marker for "there is a window" and must never be
    // dereferenced; the import override below ignores the argument.
    VXRootWidget* activeRoot() const override { return hasWindow ? reinterpret_cast<VXRootWidget*>(0x1000) : nullptr; }
    bool importChartDownload(VXRootWidget*, std::string const& name, std::string const& data, bool pack) override
    {
        imports.push_back({name, data, pack});
        return true;
    }

    struct Import {
        std::string name, data;
        bool pack;
    };
    std::vector<Import> imports;
    bool hasWindow = true;
};

class ChartLinks : public ::testing::Test {
protected:
    void SetUp() override { app.setGuiTarget(&app); }
    // A link as the shell hands it on, followed until its download has been taken up.
    void open(std::string const& url)
    {
        app.openURL(url);
        // The queue has to be run from here, as this test thread stands in for the main thread.
        // After this, imports and alerts can be read without waiting.
        EXPECT_TRUE(app.pumpMainQueueUntil([this] { return app.linkDownloads() == 0; })) << url;
    }
    std::string link(std::string const& path) const
    {
        return "zyl4://127.0.0.1:" + std::to_string(server.port()) + path;
    }

    // Declared before the application and so destroyed after it: workers are joined while the
    // server can still answer them.
    WebLoopbackServer server;
    LinkApp app;
};

TEST_F(ChartLinks, ChartIsImportedUnderItsDecodedName)
{
    open(link("/charts/name%20one.zyl4chart"));
    open(link("/charts/UP.ZYL4CHART"));
    // Stops the test when an import is missing, since the lines below index into the list.
    ASSERT_EQ(app.imports.size(), 2u);
    EXPECT_EQ(app.imports[0].name, "name one.zyl4chart");
    EXPECT_EQ(app.imports[0].data, std::string("zyl4chart\x1A", 10) + "chart body");
    EXPECT_FALSE(app.imports[0].pack);
    EXPECT_EQ(app.imports[1].name, "UP.ZYL4CHART");
}

TEST_F(ChartLinks, NothingIsImportedFromFailuresOrOtherContent)
{
    // Each is told: the reason is in the alert.
    struct Case {
        char const* path;
        char const* told;
    } const cases[] = {
        {"/charts/missing.zyl4chart", "HTTP error 400"},
        {"/charts/page.zyl4chart", "The download is no chart file."},
        {"/redirect", "\"redirect\" is no chart or chart pack."},
        {"/charts/none.zip", "HTTP error 400"},
        {"/charts/pack.zip?v=2", "The link holds a query or a fragment."},
        {"/charts/..", "The link does not end in a file name that can be stored."},
        {"/charts/a%2F..%2Fx.zyl4chart", "The link does not end in a file name that can be stored."},
    };
    for (Case const& c : cases) {
        // Counting from the present number shows that each link adds exactly one alert, not merely
        // that a fitting text exists.
        size_t const before = app.alerts().size();
        open(link(c.path));
        EXPECT_TRUE(app.imports.empty()) << c.path;
        ASSERT_EQ(app.alerts().size(), before + 1) << c.path;
        EXPECT_NE(app.alerts().back().find(c.told), std::string::npos) << app.alerts().back();
    }
    // From here on the number must not move. Capitals in the scheme, a plain http address and a
    // link without an active window are all dropped without an alert.
    size_t const told = app.alerts().size();
    // Not the product's scheme: ignored without a word.
    open("ZYL4://127.0.0.1:" + std::to_string(server.port()) + "/charts/UP.ZYL4CHART");
    open(server.url("/charts/UP.ZYL4CHART"));
    app.hasWindow = false;
    open(link("/charts/UP.ZYL4CHART"));
    EXPECT_TRUE(app.imports.empty());
    EXPECT_EQ(app.alerts().size(), told);
}

TEST_F(ChartLinks, ARedirectIsNotFollowedAndTheUserIsTold)
{
    WebLoopbackServer moving([](WebLoopbackServer::Request const&) {
        // The redirect's body begins like a genuine chart, so a client that took it for the
        // download would import it and fail the test.
        return WebLoopbackServer::answer(302, "Found", std::string("zyl4chart\x1A", 10), "Location: /elsewhere\r\n");
    });
    open("zyl4://127.0.0.1:" + std::to_string(moving.port()) + "/charts/Moved.zyl4chart");
    EXPECT_TRUE(app.imports.empty());
    ASSERT_EQ(app.alerts().size(), 1u);
    EXPECT_NE(app.alerts()[0].find("Moved.zyl4chart"), std::string::npos) << app.alerts()[0];
    EXPECT_NE(app.alerts()[0].find("links are not followed"), std::string::npos) << app.alerts()[0];
    // The list of requested paths holds the link alone, which shows that "/elsewhere" was never
    // asked for.
    EXPECT_EQ(moving.requests(), std::vector<std::string>{"/charts/Moved.zyl4chart"});
}

TEST_F(ChartLinks, TheDownloadStopsAtTheLinksLimitAsItArrives)
{
    RecordingWebClients clients;
    open(link("/charts/UP.ZYL4CHART"));
    ASSERT_EQ(clients.gets().size(), 1u);
    EXPECT_EQ(clients.gets()[0].url, server.url("/charts/UP.ZYL4CHART"));
    // The limit is compared as set on the client that makes the request, so an oversized answer is
    // cut off in transfer instead of being measured after it has arrived.
    EXPECT_EQ(clients.gets()[0].limit, VXChartLink::maxDownloadBytes);
    EXPECT_EQ(app.imports.size(), 1u);
}

TEST_F(ChartLinks, LinksAreFetchedOverHttpsUnlessFromThisMachine)
{
    // With true the recorded requests fail with "offline", as the alert below shows, so the
    // example hosts are not contacted and only the addresses matter.
    RecordingWebClients clients(true);
    open("zyl4://charts.example.org/c/A%20B.zyl4chart");
    open("zyl4://192.168.1.5:8080/Pack.zip");
    open("zyl4://localhost:9/c/A.zyl4chart");
    ASSERT_EQ(clients.gets().size(), 3u);
    EXPECT_EQ(clients.gets()[0].url, "https://charts.example.org/c/A%20B.zyl4chart");
    // An address in a private network still gets https; only this machine itself is exempt. The
    // port is carried over unchanged.
    EXPECT_EQ(clients.gets()[1].url, "https://192.168.1.5:8080/Pack.zip");
    EXPECT_EQ(clients.gets()[2].url, "http://localhost:9/c/A.zyl4chart");
    ASSERT_EQ(app.alerts().size(), 3u);
    EXPECT_EQ(app.alerts()[0], "Unable to download \"A B.zyl4chart\" from charts.example.org. offline");
    EXPECT_TRUE(app.imports.empty());
}

TEST_F(ChartLinks, PackNeedsAHomeDocument)
{
    // The pack goes through a temporary file in the data store's trash: without a home document
    // nothing is written and nothing imported.
    open(link("/charts/pack.zip"));
    EXPECT_TRUE(app.imports.empty());
}

TEST(ChartLinkNames, FileNamesCannotLeaveTheLibrary)
{
    BVEasyWeb web;
    // An empty name means that the link is refused. The escapes are judged after decoding: %2E%2E
    // is "..", %2F a slash, %5C a backslash, %00 a zero byte and %0A a line feed. Leading dots
    // alone do no harm, so "..hidden.zyl4chart" passes.
    struct Case {
        char const* link;
        char const* name;
    } const cases[] = {
        {"zyl4://h/c/name%20one.zyl4chart", "name one.zyl4chart"},
        {"zyl4://h/c/pack.zip?v=2", ""},
        {"zyl4://h/c/..", ""},
        {"zyl4://h/c/%2E%2E", ""},
        {"zyl4://h/c/a%2F..%2F..%2Fx.zyl4chart", ""},
        {"zyl4://h/c/a%5Cb.zyl4chart", ""},
        {"zyl4://h/c/a%00b.zyl4chart", ""},
        {"zyl4://h/c/a%0Ab.zyl4chart", ""},
        {"zyl4://h/c/", ""},
        {"zyl4:", ""},
        {"zyl4://h/c/.", ""},
        {"zyl4://h/c/..hidden.zyl4chart", "..hidden.zyl4chart"},
        {"zyl4://h/c/notes.txt", ""},
        {"zyl4://h/c/Pack.ZIP", "Pack.ZIP"},
    };
    for (Case const& c : cases) {
        VXChartLink parsed;
        EXPECT_EQ(VXChartLink::parse(c.link, web, parsed), *c.name != 0) << c.link;
        EXPECT_EQ(parsed.name, c.name) << c.link;
        // The application's own helper has to give the same name as the parser for each link,
        // accepted or not.
        EXPECT_EQ(VXApp::linkFileName(c.link, web), c.name) << c.link;
    }
}

TEST(ChartLinkNames, TheNameAskedAboutIsTheNameFetchedAndStored)
{
    BVEasyWeb web;
    // Text after '?' or '#' is read as a file name by one reader and not by another.
    for (char const* link : {"zyl4://h/c/Shown.zyl4chart?x=/Other.zyl4chart", "zyl4://h/c/Shown.zyl4chart#/Frag.zyl4chart",
                             "zyl4://h/c/Evil.exe?/Pack.zip", "zyl4://h/c/Pack.zip#"}) {
        VXChartLink parsed;
        EXPECT_FALSE(VXChartLink::parse(link, web, parsed)) << link;
        EXPECT_EQ(parsed.refusal, "The link holds a query or a fragment.") << link;
        // A refusal leaves both fields empty, so a caller that overlooked the result would have
        // nothing to fetch or store.
        EXPECT_TRUE(parsed.name.empty() && parsed.address.empty()) << link;
    }
    // A host that is shown one way and reached another, or none at all.
    for (char const* link : {"zyl4://trusted.example@evil.example/c/A.zyl4chart", "zyl4://ev%69l.example/c/A.zyl4chart",
                             "zyl4:///c/A.zyl4chart", "zyl4://h:80x/c/A.zyl4chart", "zyl4://A.zyl4chart"}) {
        VXChartLink parsed;
        EXPECT_FALSE(VXChartLink::parse(link, web, parsed)) << link;
        // The host part is refused for a user name before an @, a percent escape, an empty host, a
        // port that is no number, and a link with no path after its host.
        EXPECT_EQ(parsed.refusal, "The link names no valid web host.") << link;
    }
    // Another scheme, capitals included, is no link of ours: refused without a reason to show.
    for (char const* link : {"ZYL4://h/c/A.zyl4chart", "Zyl4://h/c/A.zyl4chart", "http://h/c/A.zyl4chart", ""}) {
        VXChartLink parsed;
        EXPECT_FALSE(VXChartLink::parse(link, web, parsed)) << link;
        // The empty text tells a foreign scheme apart from the refusals above, which do carry a
        // reason to show.
        EXPECT_TRUE(parsed.refusal.empty()) << link;
    }
}

TEST(ChartLinkNames, ChartsAreFetchedOverHttpsButFromThisMachine)
{
    BVEasyWeb web;
    struct Case {
        char const* link;
        char const* host;
        char const* address;
    } const cases[] = {
        {"zyl4://charts.example.org/c/A%20B.zyl4chart", "charts.example.org", "https://charts.example.org/c/A%20B.zyl4chart"},
        {"zyl4://192.168.1.5:8080/Pack.zip", "192.168.1.5", "https://192.168.1.5:8080/Pack.zip"},
        {"zyl4://127.0.0.1:9/c/A.zyl4chart", "127.0.0.1", "http://127.0.0.1:9/c/A.zyl4chart"},
        {"zyl4://LocalHost/A.zyl4chart", "LocalHost", "http://LocalHost/A.zyl4chart"},
        {"zyl4://[::1]:9/A.zyl4chart", "[::1]", "http://[::1]:9/A.zyl4chart"},
        {"zyl4://[fe80::1]/A.zyl4chart", "[fe80::1]", "https://[fe80::1]/A.zyl4chart"},
        {"zyl4://127.0.0.1.example.org/A.zyl4chart", "127.0.0.1.example.org", "https://127.0.0.1.example.org/A.zyl4chart"},
        {"zyl4://localhost.example.org/A.zyl4chart", "localhost.example.org", "https://localhost.example.org/A.zyl4chart"},
    };
    for (Case const& c : cases) {
        VXChartLink parsed;
        // Ends the test on a refusal, as host and address would then have no value worth
        // comparing.
        ASSERT_TRUE(VXChartLink::parse(c.link, web, parsed)) << c.link << ": " << parsed.refusal;
        EXPECT_EQ(parsed.host, c.host);
        EXPECT_EQ(parsed.address, c.address);
    }
}

TEST(ChartLinkNames, DownloadsAreCheckedForTheirKind)
{
    // A chart begins with nine letters and the byte 0x1A, ten bytes in all; the letters alone are
    // not enough. The flag asks for a pack, which starts with the zip signature, so a genuine
    // chart is turned down when a pack was expected.
    EXPECT_TRUE(VXApp::isChartDownload(std::string("zyl4chart\x1A", 10), false));
    EXPECT_FALSE(VXApp::isChartDownload("zyl4chart", false));
    EXPECT_FALSE(VXApp::isChartDownload("{\"error\":\"HTTP error 404\"}", false));
    EXPECT_TRUE(VXApp::isChartDownload(std::string("PK\x03\x04", 4), true));
    EXPECT_FALSE(VXApp::isChartDownload(std::string("zyl4chart\x1A", 10), true));
}

} // namespace

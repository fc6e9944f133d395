#include "BVEasyWeb.h"
#include "WebLoopbackServer.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what a link would import into a stand-in active window.
class LinkApp : public TestApp {
public:
    ~LinkApp() override { joinWorkers(); }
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
    std::string link(std::string const& path) const
    {
        return "zyl4://127.0.0.1:" + std::to_string(server.port()) + path;
    }

    WebLoopbackServer server;
    LinkApp app;
};

TEST_F(ChartLinks, ChartIsImportedUnderItsDecodedName)
{
    app.openURL(link("/charts/name%20one.zyl4chart"));
    app.openURL(link("/charts/UP.ZYL4CHART"));
    ASSERT_EQ(app.imports.size(), 2u);
    EXPECT_EQ(app.imports[0].name, "name one.zyl4chart");
    EXPECT_EQ(app.imports[0].data, std::string("zyl4chart\x1A", 10) + "chart body");
    EXPECT_FALSE(app.imports[0].pack);
    EXPECT_EQ(app.imports[1].name, "UP.ZYL4CHART");
}

TEST_F(ChartLinks, NothingIsImportedFromFailuresOrOtherContent)
{
    for (char const* path : {"/charts/missing.zyl4chart", "/charts/page.zyl4chart", "/redirect", "/charts/none.zip",
                             "/charts/pack.zip?v=2", "/charts/..", "/charts/a%2F..%2Fx.zyl4chart"}) {
        app.openURL(link(path));
        EXPECT_TRUE(app.imports.empty()) << path;
    }
    // Not the product's scheme.
    app.openURL("ZYL4://127.0.0.1:" + std::to_string(server.port()) + "/charts/UP.ZYL4CHART");
    app.openURL(server.url("/charts/UP.ZYL4CHART"));
    app.hasWindow = false;
    app.openURL(link("/charts/UP.ZYL4CHART"));
    EXPECT_TRUE(app.imports.empty());
}

TEST_F(ChartLinks, PackNeedsAHomeDocument)
{
    // The pack goes through a temporary file in the data store's trash: without a home document
    // nothing is written and nothing imported.
    app.openURL(link("/charts/pack.zip"));
    EXPECT_TRUE(app.imports.empty());
}

TEST(ChartLinkNames, FileNamesCannotLeaveTheLibrary)
{
    BVEasyWeb web;
    struct Case {
        char const* link;
        char const* name;
    } const cases[] = {
        {"zyl4://h/c/name%20one.zyl4chart", "name one.zyl4chart"},
        {"zyl4://h/c/pack.zip?v=2", "pack.zip?v=2"},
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
    };
    for (Case const& c : cases)
        EXPECT_EQ(VXApp::linkFileName(c.link, web), c.name) << c.link;
}

TEST(ChartLinkNames, DownloadsAreCheckedForTheirKind)
{
    EXPECT_TRUE(VXApp::isChartDownload(std::string("zyl4chart\x1A", 10), false));
    EXPECT_FALSE(VXApp::isChartDownload("zyl4chart", false));
    EXPECT_FALSE(VXApp::isChartDownload("{\"error\":\"HTTP error 404\"}", false));
    EXPECT_TRUE(VXApp::isChartDownload(std::string("PK\x03\x04", 4), true));
    EXPECT_FALSE(VXApp::isChartDownload(std::string("zyl4chart\x1A", 10), true));
}

} // namespace

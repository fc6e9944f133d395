// Transfers to a host that takes the connection and never answers: one made on a worker ends once
// its thread is asked to quit, and a chart link's download keeps the main thread free.
#include "BVEasyWeb.h"
#include "SilentServer.h"
#include "TestApp.h"

#include "runtime/VXThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One Get on a worker of the application, its outcome kept for the test.
class GetOnWorker : public VXThread {
public:
    explicit GetOnWorker(std::string url) : VXThread("getonworker"), _url(std::move(url)) {}
    ~GetOnWorker() override { wait(); }
    unsigned int thread() override
    {
        BVEasyWeb web;
        reply = web.Get(_url);
        failed = web.lastRequestFailed();
        return 0;
    }
    std::string reply;
    bool failed = false;

private:
    std::string _url;
};

bool waitFor(std::function<bool()> const& done)
{
    for (int i = 0; i < 60000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// A host that records the pages it was asked to show.
class TransferLinkApp : public TestApp {
public:
    ~TransferLinkApp() override { joinWorkers(); }
    VXRootWidget* activeRoot() const override { return reinterpret_cast<VXRootWidget*>(0x1000); }
    bool importChartDownload(VXRootWidget*, std::string const&, std::string const&, bool) override
    {
        ++imports;
        return true;
    }
    int imports = 0;
};

} // namespace

// The owner of the work has gone (a dialog closed) or the work is stopped: its transfer ends at
// the next progress call instead of after the client's minute. Whatever asks a worker to quit
// this way (the login's dialog, the sync's stop, the tile queue) reaches its transfer.
TEST(WebTransferEnds, ATransferOnAWorkerEndsWhenItsThreadIsToldToQuit)
{
    SilentServer server;
    ASSERT_TRUE(server.ready());
    TransferLinkApp app;
    GetOnWorker work(server.url("http", "/slow"));
    work.run();
    ASSERT_TRUE(waitFor([&] { return server.accepted() > 0; })) << "the transfer never reached the host";
    EXPECT_FALSE(work.isFinished());
    work.quitNoWait();
    work.wait();
    EXPECT_TRUE(work.failed);
    EXPECT_NE(work.reply.find("the transfer was stopped"), std::string::npos) << work.reply;
    EXPECT_TRUE(waitFor([&] { return server.closedByClient() > 0; })) << "the connection stays";
    EXPECT_FALSE(BVEasyWeb::transfersEnded()) << "one worker's stop ended every transfer";

    // A worker told to quit before its transfer starts never reaches the host.
    GetOnWorker late(server.url("http", "/late"));
    late.quitNoWait();
    late.run();
    late.wait();
    EXPECT_TRUE(late.failed);
    EXPECT_NE(late.reply.find("the transfer was stopped"), std::string::npos) << late.reply;
    EXPECT_EQ(server.accepted(), 1);
    EXPECT_EQ(VXThread::current(), nullptr) << "the main thread is no worker";
}

// A link the person agreed to: openURL returns while the host holds the download's connection,
// and the download waits on a worker. The status area's Cancel leaves it to its host; stopping
// all the background work (a switch of the data store) ends it, and it is logged and told.
TEST(WebTransferEnds, AChartLinkToAHostThatNeverAnswersLeavesTheMainThreadFree)
{
    SilentServer server;
    ASSERT_TRUE(server.ready());
    TransferLinkApp app;
    app.setGuiTarget(&app);
    app.openURL("zyl4://127.0.0.1:" + std::to_string(server.port()) + "/c/Power.zyl4chart");
    EXPECT_EQ(app.linkDownloads(), 1u);
    ASSERT_TRUE(waitFor([&] { return server.accepted() > 0; })) << "the download never reached the host";
    EXPECT_EQ(server.closedByClient(), 0);

    app.cancelBackgroundWork();
    app.pumpMainQueue();
    EXPECT_EQ(app.linkDownloads(), 1u) << "the Cancel of a sync or import stopped the download";
    EXPECT_EQ(server.closedByClient(), 0);
    EXPECT_TRUE(app.alerts().empty()) << app.alerts().front();

    // Told to quit, the download may end before the stop looks again on a loaded machine: that it
    // was counted as background work shows in what is told and in its connection closed.
    EXPECT_TRUE(app.pumpMainQueueUntil([&] { return app.stopBackgroundThreads(); })) << "the download still runs";
    EXPECT_EQ(app.linkDownloads(), 0u);
    EXPECT_TRUE(waitFor([&] { return server.closedByClient() > 0; }));
    app.pumpMainQueue();
    EXPECT_EQ(app.imports, 0);
    std::string const told =
        "The chart \"Power.zyl4chart\" from 127.0.0.1 was not imported: the data store was switched before its "
        "download had ended.";
    EXPECT_EQ(app.alerts(), std::vector<std::string>{told});
    EXPECT_NE(app.logText().find("[LINK] " + told), std::string::npos) << "not logged";
}

// A chart link as the platform hands it to the shell: the question the user answers names the
// file and host that are fetched and stored, and a link the program refuses says why.
#include "ShellStore.h"
#include "ShellTestApp.h"
#include "WaitingSync.h"
#include "WebLoopbackServer.h"

#include "BVButton.h"
#include "BVNativeButtonWidget.h"
#include "BrevloApplication.h"

#include "athlete/VXAthleteDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "ui/VXButtonWidget.h"
#include "vocabulary/VXGlobals.h"
#include "widgets/VXStatusWidget.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

std::string chartLinkFileBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ShellChartLinks : public ShellDocuments {
protected:
    BrevloApplication* application() const { return qobject_cast<BrevloApplication*>(QCoreApplication::instance()); }
    std::string link(std::string const& path) const
    {
        return "zyl4://127.0.0.1:" + std::to_string(server.port()) + path;
    }
    std::string library() const { return home->chartLibraryDirectory(xATHLETELEVEL); }

    WebLoopbackServer server;
};

} // namespace

TEST_F(ShellChartLinks, TheQuestionNamesWhatIsImportedAndRefusedLinksSayWhy)
{
    ASSERT_NE(application(), nullptr);
    VXAthleteDocument* made = newAthlete();
    ASSERT_NE(made, nullptr);
    made->safeCloseDocument();
    VXRootWidget* root = showHomeWindow();
    ASSERT_NE(root, nullptr);
    VXAthleteDocument* athlete = root->athleteDocument();
    ASSERT_NE(athlete, nullptr);
    // A chart of the store's own library, offered under another name.
    std::string const bytes = chartLinkFileBytes(library() + "/Calendar.zyl4chart");
    ASSERT_FALSE(bytes.empty());
    server.serve("/c/Shared.zyl4chart", bytes);
    server.serve("/c/Other.zyl4chart", bytes);

    // The name shown and the name stored would differ: refused before anything is asked or fetched.
    for (std::string const tail : {"/c/Shown.zyl4chart?x=/Other.zyl4chart", "/c/Shown.zyl4chart#/Other.zyl4chart",
                                   "/c/Evil.exe?/Pack.zip"}) {
        messages.clear();
        answer = 0;
        application()->getUrl(link(tail));
        ASSERT_EQ(messages.size(), 1u) << tail;
        EXPECT_EQ(messages[0], "Unable to import from this link. The link holds a query or a fragment.") << tail;
    }
    // A name the library cannot take is refused with its reason too.
    messages.clear();
    application()->getUrl(link("/c/..%2FEscape.zyl4chart"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Unable to import from this link. The link does not end in a file name that can be stored.");
    // Capitals make another scheme: ignored, as any other link.
    messages.clear();
    application()->getUrl("ZYL4://127.0.0.1:" + std::to_string(server.port()) + "/c/Shared.zyl4chart");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(std::filesystem::exists(library() + "/Other.zyl4chart"));
    EXPECT_FALSE(std::filesystem::exists(library() + "/Shown.zyl4chart"));

    // A sound link: the question names the file and the host, and that file is what arrives.
    messages.clear();
    application()->getUrl(link("/c/Shared.zyl4chart"));
    // The download runs on a worker; the window takes it up when it has come.
    processUntil([this] { return app->linkDownloads() == 0; });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Import the chart \"Shared.zyl4chart\" from 127.0.0.1?");
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/c/Shared.zyl4chart"});
    EXPECT_EQ(chartLinkFileBytes(library() + "/Shared.zyl4chart"), bytes);
    EXPECT_TRUE(athlete->isChartLinked(xATHLETELEVEL, "", "Shared.zyl4chart"));

    closeWindows();
}

// The person agreed to a chart link whose host answers slowly, and presses Cancel in the status
// area while a sync runs: the sync stops, and the chart still comes.
TEST_F(ShellChartLinks, CancellingASyncLeavesAChartLinksDownloadToCome)
{
    ASSERT_NE(application(), nullptr);
    VXRootWidget* root = showNewAthletesWindow();
    ASSERT_NE(root, nullptr);
    std::string const bytes = chartLinkFileBytes(library() + "/Calendar.zyl4chart");
    ASSERT_FALSE(bytes.empty());
    // The host holds its answer until the test lets it go (a minute at most).
    std::atomic<bool> answerNow{false};
    WebLoopbackServer slow([&](WebLoopbackServer::Request const& request) {
        for (int i = 0; i < 6000 && !answerNow.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (request.path != "/c/Slow.zyl4chart")
            return WebLoopbackServer::answer(404, "Not Found", "");
        return WebLoopbackServer::answer(200, "OK", bytes);
    });
    auto* sync = new WaitingSync;
    static_cast<ShellTestApp*>(app)->setQuenlorThread(sync);

    answer = 0;
    application()->getUrl("zyl4://127.0.0.1:" + std::to_string(slow.port()) + "/c/Slow.zyl4chart");
    processUntil([&] { return !slow.requests().empty(); });
    ASSERT_EQ(slow.requests(), std::vector<std::string>{"/c/Slow.zyl4chart"});

    auto* cancel = dynamic_cast<BVNativeButtonWidget*>(root->statusWidget()->cancelButton()->nativeWidget());
    ASSERT_NE(cancel, nullptr);
    cancel->button()->click();
    processUntil([&] { return sync->isFinished(); });
    EXPECT_TRUE(sync->isFinished()) << "the Cancel did not stop the sync";
    EXPECT_EQ(app->linkDownloads(), 1u) << "the Cancel stopped the chart link's download";

    answerNow = true;
    processUntil([this] { return app->linkDownloads() == 0; });
    EXPECT_EQ(chartLinkFileBytes(library() + "/Slow.zyl4chart"), bytes) << "the chart never came";
    ASSERT_EQ(messages.size(), 1u) << messages.back();
    EXPECT_EQ(messages[0], "Import the chart \"Slow.zyl4chart\" from 127.0.0.1?");
    closeWindows();
}

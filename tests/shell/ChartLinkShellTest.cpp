// A chart link as the platform hands it to the shell: the question the user answers names the
// file and host that are fetched and stored, and a link the program refuses says why.
#include "ShellStore.h"
#include "WebLoopbackServer.h"

#include "BrevloApplication.h"

#include "athlete/VXAthleteDocument.h"
#include "vocabulary/VXGlobals.h"

#include <fstream>
#include <iterator>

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

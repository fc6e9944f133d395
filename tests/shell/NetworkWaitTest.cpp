// The window never waits for the network: a service or a link's host that takes a connection and
// never answers, through the shell's own objects (the link dialog, the chart link's question and
// download, the application's threads).
#include "BrevloApplication.h"
#include "BVButton.h"
#include "HangGuard.h"
#include "ShellPeerSupport.h"
#include "ShellStore.h"
#include "ShellTestApp.h"
#include "SilentServer.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXQuenlorAccount.h"
#include "service/VXQuenlorDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

std::string const kSilentUser = "rider@example.com";
std::string const kSilentPassword = "s3cret pass";

// Far below the client's own minute, far above a main thread that goes on.
constexpr std::chrono::seconds kMainThreadBound{30};

BVButton* visibleButton(QWidget* window, QString const& title)
{
    if (!window)
        return nullptr;
    for (BVButton* button : window->findChildren<BVButton*>())
        if (button->text() == title && button->isVisible())
            return button;
    return nullptr;
}

// Runs the step from the event loop once the condition holds; gives up with the loop's own
// bound, so a condition that never comes fails the test instead of hanging it.
void onceTrue(std::function<bool()> condition, std::function<void()> step)
{
    auto* poll = new QTimer();
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, condition, step] {
        if (!condition() && ++*tries < 4000)
            return;
        poll->stop();
        poll->deleteLater();
        step();
    });
    poll->start(5);
}

class NetworkWait : public ShellDocuments {
protected:
    void SetUp() override
    {
        ShellDocuments::SetUp();
        ASSERT_TRUE(server.ready());
        shellApp = dynamic_cast<ShellTestApp*>(app);
        ASSERT_NE(shellApp, nullptr);
        for (char const* name : {"ZYL4_QUENLOR_API", "ZYL4_QUENLOR_TOKEN"})
            if (char const* value = std::getenv(name))
                savedSettings[name] = value;
        ::setenv("ZYL4_QUENLOR_API", server.url("https", "/").c_str(), 1);
        ::setenv("ZYL4_QUENLOR_TOKEN", server.url("https", "/oauth/token").c_str(), 1);
        shellApp->setServiceOnThisComputer(true);
    }
    void TearDown() override
    {
        shellApp->setServiceOnThisComputer(false);
        for (char const* name : {"ZYL4_QUENLOR_API", "ZYL4_QUENLOR_TOKEN"}) {
            auto const saved = savedSettings.find(name);
            if (saved == savedSettings.end())
                ::unsetenv(name);
            else
                ::setenv(name, saved->second.c_str(), 1);
        }
        processUntil([this] { return app->stopBackgroundThreads(); });
        ShellDocuments::TearDown();
    }

    SilentServer server;
    ShellTestApp* shellApp = nullptr;
    std::map<std::string, std::string> savedSettings;
};

} // namespace

// Link Athlete… with a stored account logs in as it shows; Close while the service has not
// answered: the dialog goes at once, and the login it started ends soon after instead of waiting
// out the client's minute. Before, the close waited for the login (a futex) and the window froze.
TEST_F(NetworkWait, ClosingTheLinkDialogDuringItsLoginLeavesAtOnceAndEndsTheLogin)
{
    VXRootWidget* root = showNewAthletesWindow();
    ASSERT_NE(root, nullptr);
    VXAthleteDocument* athlete = root->athleteDocument();
    ASSERT_NE(athlete, nullptr);
    VXQuenlorAccount account;
    account.setUserName(kSilentUser);
    account.setPass(kSilentPassword);
    home->setQuenlorAccount(account);
    athlete->setQlAccountUserName(kSilentUser);
    athlete->setQlLinkedAthleteId(7);

    std::vector<std::string> shown;
    QElapsedTimer sinceClose;
    whenModalShows([&](QWidget* modal) {
        QPointer<QWidget> dialog(modal);
        // The login is under way once the service has taken its connection.
        onceTrue([this] { return server.accepted() > 0; }, [&, dialog] {
            if (!dialog)
                return;
            shown = shownPage(dialog).texts;
            BVButton* close = visibleButton(dialog, "Close");
            ASSERT_NE(close, nullptr) << describePage(shownPage(dialog));
            sinceClose.start();
            QTest::mouseClick(close, Qt::LeftButton, Qt::NoModifier, close->rect().center());
        });
    });
    std::string result;
    {
        HangGuard const guard(kMainThreadBound, "closing the link dialog waited for its login");
        result = VXQuenlorDialog::run(root, athlete);
    }
    qint64 const closeMilliseconds = sinceClose.isValid() ? sinceClose.elapsed() : -1;
    RecordProperty("closeMilliseconds", std::to_string(closeMilliseconds));
    EXPECT_EQ(result, "close");
    EXPECT_EQ(server.accepted(), 1) << "the login never reached the service";
    bool loggingIn = false;
    for (std::string const& text : shown)
        loggingIn = loggingIn || text.starts_with("Logging in to ");
    EXPECT_TRUE(loggingIn) << "the dialog did not show its login";

    // The login the dialog left ends by itself, while the service still says nothing.
    processUntil([this] { return server.closedByClient() > 0 && app->stopBackgroundThreads(); });
    EXPECT_EQ(server.closedByClient(), 1) << "the login still waits on the service";
    EXPECT_TRUE(app->stopBackgroundThreads()) << "the login's thread still runs";
    // Its report went nowhere: nothing was asked or told.
    EXPECT_TRUE(messages.empty()) << messages.front();
    closeWindows();
}

// A chart link the person agreed to import, from a host that never answers: the question's
// answer returns to the window at once, the window serves events while the download waits, and
// the download ends when all the background work stops (the data store switches), which says so.
// Before, the download ran on the main thread.
TEST_F(NetworkWait, AChartLinkToAHostThatNeverAnswersLeavesTheWindowFree)
{
    auto* application = qobject_cast<BrevloApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    ASSERT_NE(showNewAthletesWindow(), nullptr);
    answer = 0;
    {
        HangGuard const guard(kMainThreadBound, "the chart link's download ran on the main thread");
        application->getUrl("zyl4://127.0.0.1:" + std::to_string(server.port()) + "/c/Power.zyl4chart");
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Import the chart \"Power.zyl4chart\" from 127.0.0.1?");
    // Events run while the host holds the download's connection without a word.
    processUntil([this] { return server.accepted() > 0; });
    EXPECT_EQ(server.accepted(), 1) << "the download never reached the host";
    EXPECT_EQ(server.closedByClient(), 0);
    EXPECT_EQ(app->linkDownloads(), 1u);

    // The host's own thread sees the close a moment after the download has ended.
    processUntil([this] { return app->stopBackgroundThreads() && server.closedByClient() > 0; });
    EXPECT_TRUE(app->stopBackgroundThreads()) << "the download still runs";
    EXPECT_EQ(server.closedByClient(), 1);
    // The chart the person agreed to never comes: that is told.
    deliverHeldWork();
    ASSERT_EQ(messages.size(), 2u) << messages.back();
    EXPECT_EQ(messages[1], "The chart \"Power.zyl4chart\" from 127.0.0.1 was not imported: the data store was "
                           "switched before its download had ended.");
    closeWindows();
}

/*
 * Drives a host watcher from no answer to found or not found. A watcher is started and the event
 * loop is then turned until hasAnswered() holds, because isReachable() is false both before an
 * answer and for a host that is not found. The last test looks at the watcher the application
 * itself holds.
 */
#include "BVApp.h"
#include "BVHostWatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

bool waitForAnswer(BVHostWatcher const& watcher)
{
    QElapsedTimer clock;
    clock.start();
    while (!watcher.hasAnswered() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return watcher.hasAnswered();
}

} // namespace

TEST(HostWatcher, AnswersWhetherTheHostIsFound)
{
    BVHostWatcher local(QStringLiteral("localhost"));
    EXPECT_FALSE(local.isReachable()) << "no answer before the first look";
    local.start();
    ASSERT_TRUE(waitForAnswer(local));
    EXPECT_TRUE(local.isReachable());
    // Read from another thread, as the sync does.
    bool seen = false;
    std::thread reader([&] { seen = local.isReachable(); });
    reader.join();
    EXPECT_TRUE(seen);

    // A name that never resolves (reserved), and no name at all.
    BVHostWatcher nowhere(QStringLiteral("nothing.invalid"));
    nowhere.start();
    ASSERT_TRUE(waitForAnswer(nowhere));
    EXPECT_FALSE(nowhere.isReachable());
    // Braces are needed: with parentheses this line would declare a function. Without a name,
    // start() itself settles the answer, so no wait follows.
    BVHostWatcher unnamed{QString()};
    unnamed.start();
    EXPECT_TRUE(unnamed.hasAnswered());
    EXPECT_FALSE(unnamed.isReachable());
}

TEST(HostWatcher, AnswerOutlivesTheWatcher)
{
    auto* watcher = new BVHostWatcher(QStringLiteral("localhost"));
    watcher->start();
    ASSERT_TRUE(waitForAnswer(*watcher));
    // Taken while the watcher lives: the shared answer can still be loaded after the delete, which
    // turns it to false.
    auto const answer = watcher->answer();
    EXPECT_TRUE(answer->load());
    delete watcher;
    EXPECT_FALSE(answer->load()) << "no watcher, no reachable host";
}

TEST(HostWatcher, ApplicationWatchesTheServiceHost)
{
    BVApp* app = theApp();
    ASSERT_NE(app->hostWatcher(), nullptr) << "started with the application";
    EXPECT_EQ(app->hostWatcher()->host(), BVHostWatcher::apiHost());
    EXPECT_FALSE(BVHostWatcher::apiHost().isEmpty());
    EXPECT_EQ(app->isInternetReachable(), app->hostWatcher()->isReachable());
}

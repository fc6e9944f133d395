/*
 * Checks how the application carries work between threads and the event loop: updates, actions,
 * alerts, timers, worker threads and the clipboard. The usual pattern is to post something, often
 * from a worker that is joined at once, verify that nothing has arrived yet, then turn the loop
 * and verify what did. Since the main thread does not turn the loop in between, the first check
 * does not depend on timing. Updates are held back while a modal loop runs, whereas actions and
 * timers go through. The tests share one application, so they take out the root widgets and
 * answerers they put in.
 */
#include "BVApp.h"
#include "BVMutex.h"
#include "BVNativeCustomWidget.h"
#include "ShellTestSupport.h"

#include "runtime/VXLock.h"
#include "runtime/VXStringObject.h"
#include "runtime/VXThread.h"
#include "workout/VXDocumentBase.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Turns the loop for at least 5 ms a round and 2000 rounds at most, about 10 seconds. It returns
// quietly when that runs out, so callers check the condition again themselves.
void processEventsUntil(std::function<bool()> done)
{
    // Bounded by iterations, not by a clock check in the assertion.
    for (int i = 0; i < 2000 && !done(); ++i)
        QTest::qWait(5);
}

// Counts its own deletion in an int of the test, so 0 means still held, 1 freed once and 2 freed
// twice or two objects freed.
class CountingObject : public VXObject {
public:
    explicit CountingObject(int* deleted) : _deleted(deleted) {}
    ~CountingObject() override { ++*_deleted; }

private:
    int* _deleted;
};

// Notes each firing as sender:message, where the sender is the target's tag and the message the
// timer's name, as in b:synctimer.
struct TimerTarget : VXActionTarget {
    bool action(std::string const& sender, std::string const& message, std::string const&) override
    {
        fired.push_back(sender + ":" + message);
        if (reschedule)
            theApp()->scheduleTimer(message, this, 0.0f, false);
        // Cleared after the first firing, so a target reschedules itself once and does not go on
        // for good.
        reschedule = false;
        return true;
    }
    std::vector<std::string> fired;
    bool reschedule = false;
};

} // namespace

TEST(Dispatch, UpdatesArriveInOrderAfterThePosterReturns)
{
    HostWidget host;
    RecordingWidget root("BVNativeCustomWidget", &host);
    BVApp* app = theApp();
    app->addRootWidget(&root);
    int deleted = 0;
    app->postUpdateWidgets(1, new CountingObject(&deleted));
    app->postUpdateWidgets(2, nullptr);
    // Started after the first two posts and joined before any check, so 3 is certain to be the
    // last in the queue.
    std::thread worker([app] { app->postUpdateWidgets(3, nullptr); });
    worker.join();
    EXPECT_TRUE(root.updates.empty()) << "delivered before the poster returned to the loop";
    processEventsUntil([&] { return root.updates.size() == 3; });
    EXPECT_EQ(root.updates, (std::vector<unsigned int>{1, 2, 3}));
    EXPECT_EQ(deleted, 1) << "the extra object is deleted once, after delivery";
    // The widget is local while the application lives on, so it must not stay registered.
    app->removeRootWidget(&root);
}

// Hints still waiting when their application goes (a test or a quit that ends first) are freed
// with its queue. An application of its own that no event loop serves holds them all.
TEST(Dispatch, HintsNeverDeliveredGoWithTheApplication)
{
    int deleted = 0;
    {
        // Its scope ends at the closing brace, and the two counted hints must go with it.
        BVApp unserved;
        unserved.postUpdateWidgets(1, new CountingObject(&deleted));
        // The overload that takes a widget first is covered too, here with a null one.
        unserved.postUpdateWidgets(nullptr, 2, new CountingObject(&deleted));
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(Dispatch, UpdatesWaitForTheModalLoopWhileActionsRunInside)
{
    HostWidget host;
    RecordingWidget root("BVNativeCustomWidget", &host);
    BVApp* app = theApp();
    app->addRootWidget(&root);

    QDialog dialog;
    std::vector<std::string> seenInside;
    size_t updatesInside = 0;
    // A zero timer is served only once exec() has begun, so all of this happens inside the
    // dialog's own loop.
    QTimer::singleShot(0, &dialog, [&] {
        std::thread worker([app] {
            app->postUpdateWidgets(7, nullptr);
            app->dispatchGuiAction("worker", "ping", "x");
        });
        worker.join();
        // Give the nested loop time to serve the queued calls.
        QTimer::singleShot(100, &dialog, [&] {
            // Copied while the dialog is still open; after exec() returns, the held update may
            // arrive and the two could no longer be told apart.
            seenInside = root.events;
            updatesInside = root.updates.size();
            dialog.accept();
        });
    });
    dialog.exec();
    EXPECT_EQ(seenInside, (std::vector<std::string>{"action worker ping x"}));
    EXPECT_EQ(updatesInside, 0u) << "an update ran under the modal dialog";
    processEventsUntil([&] { return !root.updates.empty(); });
    EXPECT_EQ(root.updates, (std::vector<unsigned int>{7}));
    app->removeRootWidget(&root);
}

TEST(Dispatch, ShellModalScopeHoldsUpdates)
{
    HostWidget host;
    RecordingWidget root("BVNativeCustomWidget", &host);
    BVApp* app = theApp();
    app->addRootWidget(&root);
    // Marks a modal state with no dialog, so the loop turned by qWait is an ordinary one and only
    // this mark can hold the update back.
    app->beginModal();
    app->postUpdateWidgets(5, nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(root.updates.empty());
    app->endModal();
    processEventsUntil([&] { return !root.updates.empty(); });
    EXPECT_EQ(root.updates, (std::vector<unsigned int>{5}));
    app->removeRootWidget(&root);
}

// A nested loop under one of the core's locks or inside a close would serve posted work that waits
// on that lock for good: a debug build stops there at once, naming it, found by any test that
// reaches it rather than as a hang in a person's hands.
#ifndef NDEBUG
TEST(Dispatch, ANestedLoopUnderALockOrInsideACloseStopsADebugBuild)
{
    // In this style the child process starts the test program anew instead of only forking, which
    // matters in a program that has had other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BVApp* app = theApp();
    auto const boxUnderTheDocumentMutex = [app] {
        // Answers the box if it should get that far, so the child returns and fails the test
        // instead of waiting for a click. The statement runs in the child, so the answerer is not
        // set in this process.
        app->setDialogAnswerer([](std::string const&, std::string const&, std::string const&) { return 0; });
        VXLock lock("test", app->documentMutex());
        app->messageBox("Save the chart?", std::string(), "Save|Cancel");
    };
    EXPECT_DEATH(boxUnderTheDocumentMutex(), "A message box would start a nested event loop while this thread holds "
                                             "a lock");
    auto const menuInsideAClose = [app] {
        VXDocumentBase::ClosingScope const closing;
        app->beginModal();
        app->endModal();
    };
    // Here the close alone is the reason to stop, as no lock is taken; the message has to name the
    // close and not a lock.
    EXPECT_DEATH(menuInsideAClose(), "A modal dialog or menu would start a nested event loop while this thread "
                                     "closes a document");
    EXPECT_FALSE(BVApp::nestedLoopForbidden());
}
#endif

// An alert told under a lock is shown once the lock has gone, from the event loop.
TEST(Dispatch, AnAlertToldUnderALockComesAfterIt)
{
    BVApp* app = theApp();
    std::vector<bool> forbiddenWhenShown;
    // Records, at the moment the alert is shown, whether a nested loop would still be forbidden;
    // false proves that the lock had gone.
    app->setDialogAnswerer([&](std::string const&, std::string const&, std::string const&) {
        forbiddenWhenShown.push_back(BVApp::nestedLoopForbidden());
        return 0;
    });
    {
        VXLock lock("test", app->documentMutex());
        app->alert("The folder takes no new file.");
        EXPECT_TRUE(forbiddenWhenShown.empty()) << "the alert came under the lock";
    }
    processEventsUntil([&] { return !forbiddenWhenShown.empty(); });
    EXPECT_EQ(forbiddenWhenShown, (std::vector<bool>{false}));
    // The answerer refers to a local vector, so it has to be removed before the test returns.
    app->setDialogAnswerer(nullptr);
}

TEST(Dispatch, WorkerActionsForADestroyedWidgetAreDropped)
{
    HostWidget host;
    auto* widget = new RecordingWidget("BVNativeCustomWidget", &host);
    bool destroyed = false;
    widget->destroyedFlag = &destroyed;
    auto* peer = dynamic_cast<BVNativeCustomWidget*>(widget->nativeWidget());
    ASSERT_NE(peer, nullptr);
    // A weak pointer watches the counter without keeping it alive, so its expiry shows that the
    // widget and the pending calls have all let go.
    std::weak_ptr<BVNativeCustomWidget::LiveCounter> counter = peer->liveCounter();
    std::thread worker([widget] {
        for (int i = 0; i < 3; ++i)
            widget->nativeWidget()->dispatchGuiAction("spin", "redraw", "");
    });
    worker.join();
    ASSERT_FALSE(counter.expired());
    // The counter holds a flag for the living widget together with the number of pending calls:
    // three calls not yet served give the flag plus 3.
    EXPECT_EQ(counter.lock()->load(), BVNativeCustomWidget::aliveBit | 3u);
    // Deleted with three calls still queued; they must find out from the counter that the widget
    // has gone.
    delete widget;
    EXPECT_TRUE(destroyed);
    // Nothing may reach the deleted widget (ASan would catch a use after free).
    processEventsUntil([&] { return counter.expired(); });
    EXPECT_TRUE(counter.expired()) << "the last pending call frees the counter";
}

TEST(Dispatch, WorkerActionsReachALiveWidgetAndMainThreadCallsAreImmediate)
{
    HostWidget host;
    RecordingWidget widget("BVNativeCustomWidget", &host);
    widget.nativeWidget()->dispatchGuiAction("main", "now", "");
    // Already there without a turn of the loop, since the call came from the main thread. The
    // trailing space precedes the empty last argument.
    EXPECT_EQ(widget.events, (std::vector<std::string>{"action main now "}));
    std::thread worker([&widget] { widget.nativeWidget()->dispatchGuiAction("worker", "later", "1"); });
    worker.join();
    processEventsUntil([&] { return widget.events.size() == 2; });
    ASSERT_EQ(widget.events.size(), 2u);
    EXPECT_EQ(widget.events[1], "action worker later 1");
}

TEST(Dispatch, PostedActionsOfADeletedViewAreDropped)
{
    HostWidget host;
    auto* widget = new RecordingWidget("BVNativeCustomWidget", &host);
    // Posted from the main thread, yet queued all the same, so both actions are still waiting when
    // the widget is deleted.
    widget->nativeWidget()->postAction("me", "clicked", "");
    widget->nativeWidget()->postAction("me", "clicked", "");
    delete widget;
    QTest::qWait(20);
    // Getting here is the result: the loop has turned and no action reached the deleted widget.
    SUCCEED();
}

TEST(Timers, ReplaceEachOtherByNameAndHonourTheTarget)
{
    BVApp* app = theApp();
    TimerTarget a, b;
    a.setTag("a");
    b.setTag("b");
    app->scheduleTimer("synctimer", &a, 0.01f, false);
    // Same name with another target: the name alone identifies a timer, so this takes the place of
    // the first.
    app->scheduleTimer("synctimer", &b, 0.01f, false);
    processEventsUntil([&] { return !b.fired.empty(); });
    // Three times the interval of 10 ms, so a first timer that had survived would have fired by
    // now.
    QTest::qWait(30);
    EXPECT_TRUE(a.fired.empty()) << "the first timer of that name was not replaced";
    EXPECT_EQ(b.fired, (std::vector<std::string>{"b:synctimer"}));

    // At 60 seconds it cannot run out during the test; whatever is recorded comes from fireTimer.
    app->scheduleTimer("synctimer", &a, 60.0f, true);
    app->cancelTimer("synctimer", &b);
    app->fireTimer("synctimer", &b);
    EXPECT_TRUE(a.fired.empty()) << "another target must not cancel or fire it";
    // A null target matches whichever target the timer has, unlike the other target tried above.
    app->fireTimer("synctimer", nullptr);
    EXPECT_EQ(a.fired, (std::vector<std::string>{"a:synctimer"}));
    app->fireTimer("synctimer", nullptr);
    EXPECT_EQ(a.fired.size(), 1u) << "a fired repeating timer does not resume";
}

TEST(Timers, AOneShotMayRescheduleItselfAndTimersFireInModalLoops)
{
    BVApp* app = theApp();
    TimerTarget target;
    target.setTag("t");
    target.reschedule = true;
    QDialog dialog;
    // Scheduled from inside exec(), so both firings have to be served by the dialog's loop.
    QTimer::singleShot(0, &dialog, [&] { app->scheduleTimer("again", &target, 0.0f, false); });
    QTimer::singleShot(200, &dialog, [&] { dialog.accept(); });
    dialog.exec();
    // The first firing schedules the timer again and clears the flag; the second only records
    // itself, which makes two.
    EXPECT_EQ(target.fired, (std::vector<std::string>{"t:again", "t:again"}));
    app->cancelTimer("again", nullptr);
}

TEST(Threads, OneThreadPerWorkerNamedAfterItsTag)
{
    BVApp* app = theApp();
    std::atomic<int> inside{0};
    std::atomic<bool> release{false};
    // Static because a member function of a local class cannot use the automatic variables of the
    // test around it.
    static std::string names[3];
    struct Blocking : VXThread {
        Blocking(std::string const& tag, int index, std::atomic<int>& in, std::atomic<bool>& rel)
            : VXThread(tag), _index(index), _in(in), _rel(rel) {}
        // Joins here in the derived class, since thread() uses members that are gone once this
        // destructor has finished.
        ~Blocking() override { wait(); }
        unsigned int thread() override
        {
            // Each worker writes its own slot, and the slots are read only after the join, so no
            // lock is needed.
            names[_index] = theApp()->threadName();
            ++_in;
            // Every worker waits for all the others: a capped pool would deadlock here.
            while (!_rel.load())
                std::this_thread::yield();
            return 0;
        }
        int _index;
        std::atomic<int>& _in;
        std::atomic<bool>& _rel;
    };
    std::vector<std::unique_ptr<Blocking>> threads;
    char const* const tags[3] = {"importfiles", "a-very-long-chart-thread-name", "abcdefghijklmnöp"};
    for (int i = 0; i < 3; ++i) {
        threads.push_back(std::make_unique<Blocking>(tags[i], i, inside, release));
        threads.back()->run();
    }
    // Waits up to about 5 seconds for the three workers, so a missing one fails the checks below
    // instead of hanging here.
    for (int i = 0; i < 5000 && inside.load() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(inside.load(), 3);
    EXPECT_EQ(app->runningWorkerCount(), 3u);
    // Must come before the threads are cleared: their destructors wait for workers that spin until
    // this is set.
    release = true;
    threads.clear();
    app->joinWorkerThreads();
    EXPECT_EQ(names[0], "importfiles");
    // Names are cut to 15 bytes: a-very-long-chart-thread-name keeps a-very-long-cha.
    EXPECT_EQ(names[1], "a-very-long-cha");
    // Byte 15 starts a two-byte letter: the name stops before it.
    EXPECT_EQ(names[2], "abcdefghijklmn");
}

TEST(Threads, ShutDownWaitsForBackgroundThreads)
{
    BVApp* app = theApp();
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    struct Slow : VXThread {
        Slow(std::atomic<bool>& rel, std::atomic<bool>& fin) : VXThread("sync"), _rel(rel), _fin(fin) {}
        ~Slow() override { wait(); }
        unsigned int thread() override
        {
            // The test never sets the release flag, so it is the quit request that ends this loop.
            while (!_rel.load() && !isQuit())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Keeps the worker busy a little after it was told to quit, so a join that did not
            // wait would find the finished flag still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            _fin = true;
            return 0;
        }
        std::atomic<bool>& _rel;
        std::atomic<bool>& _fin;
    };
    // Declared after the two flags, so its destructor joins the thread while they still exist.
    Slow slow(release, finished);
    slow.run();
    slow.quitNoWait();
    app->joinWorkerThreads();
    EXPECT_TRUE(finished.load()) << "joinWorkerThreads returned while a worker ran";
    EXPECT_EQ(app->runningWorkerCount(), 0u);
}

TEST(Mutex, SecondLockerWaitsAndTheCountShowsTheHolder)
{
    BVMutex mutex("document");
    mutex.lock();
    EXPECT_EQ(mutex.lockCount(), 1);
    std::atomic<bool> got{false};
    std::thread other([&] {
        mutex.lock();
        got = true;
        mutex.unlock();
    });
    QTest::qWait(20);
    // The lock is still held here, so the other thread cannot have passed its own lock() call,
    // however long it was given.
    EXPECT_FALSE(got.load());
    mutex.unlock();
    other.join();
    EXPECT_TRUE(got.load());
    // Both lockers have released it, so the count is back where it started.
    EXPECT_EQ(mutex.lockCount(), 0);
}

TEST(Dispatch, ClipboardTextFromAWorkerIsSetOnTheMainThread)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->setText(QStringLiteral("before"));
    std::thread worker([] { theApp()->copyTextToClipboard("from a worker"); });
    worker.join();
    // Although the worker has finished, the text waits in the queue: this thread has not turned
    // its loop since.
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "set off the main thread";
    processEventsUntil([&] { return clipboard->text() == QStringLiteral("from a worker"); });
    EXPECT_EQ(clipboard->text(), QStringLiteral("from a worker"));
}

/*
 * Exercises worker threads and scoped locks. A thread's work is an overridden thread() or a plain
 * function, and run() hands it to the application object, which the tests therefore create before
 * the thread and destroy after it. LoopingThread signals that it has started and then polls its
 * flags, so a test can quit, release or destroy it while the work is known to be running. The lock
 * tests use a counting mutex for scope and null cases, and a real one between two threads.
 */
#include "TestApp.h"
#include "TestMutex.h"

#include "runtime/VXLock.h"
#include "runtime/VXThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

// Counts the work handed to the platform.
class CountingApp : public TestApp {
public:
    // Joins while this class is still whole; the base destructor runs only after the members here
    // are gone.
    ~CountingApp() override { joinWorkers(); }
    std::atomic<int> dispatched{0};
    void dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread) override
    {
        ++dispatched;
        TestApp::dispatchWorkerFunction(worker, thread);
    }
};

// Work that records what it saw and returns a value.
class RecordingThread : public VXThread {
public:
    // Starting inside the constructor works because the base and the members are complete by now
    // and thread() already resolves to this class. A class derived from this one would have its
    // work started too early.
    explicit RecordingThread(std::string const& name) : VXThread(name), _value(42) { run(); }
    // The work writes members of this class, so it must end before they are destroyed.
    ~RecordingThread() override { wait(); }

    unsigned int thread() override
    {
        seenName = theVXApp()->threadName();
        onMain = theVXApp()->isMainThread();
        return _value;
    }

    // Written by the worker and read by the test only after wait(). onMain begins as true, so
    // false proves that the work has set it.
    std::string seenName;
    bool onMain = true;

private:
    unsigned int _value; // set before run(), so the work sees it
};

// Runs until told to quit or released.
class LoopingThread : public VXThread {
public:
    LoopingThread() : VXThread("looper") {}
    // The work reads members of this class, so it must end before they are destroyed.
    ~LoopingThread() override { wait(); }
    // The promise can be fulfilled only once, so an object of this class can run only once. The
    // result tells how the loop ended: 7 after a quit, 8 after a release.
    unsigned int thread() override
    {
        started.set_value();
        while (!isQuit() && !released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return isQuit() ? 7 : 8;
    }
    std::promise<void> started;
    std::atomic<bool> released{false};
};

// Returns 42 only if it is handed the thread object that was started, recognised by its tag.
unsigned int answerWorker(VXThread* thread)
{
    return thread->tag() == "answer" ? 42u : 1u;
}

TEST(VXThread, NamedWorkerRunsSubclassWorkAfterConstruction)
{
    CountingApp app;
    RecordingThread thread("recorder");
    thread.wait();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_FALSE(thread.isQuit());
    EXPECT_EQ(thread.result(), 42u);
    EXPECT_EQ(thread.seenName, "recorder");
    EXPECT_FALSE(thread.onMain);
    EXPECT_EQ(app.dispatched, 1);
}

// Unlike RecordingThread, which starts itself, this form waits for run(). The count of 1 shows
// that the second run() dispatched nothing.
TEST(VXThread, FunctionFormStartsOnlyWhenRun)
{
    CountingApp app;
    VXThread thread("answer", &answerWorker);
    EXPECT_EQ(app.dispatched, 0);
    EXPECT_FALSE(thread.isFinished());
    thread.run();
    thread.run(); // a second start is ignored
    thread.wait();
    EXPECT_EQ(app.dispatched, 1);
    EXPECT_TRUE(thread.isFinished());
    EXPECT_EQ(thread.result(), 42u);
}

TEST(VXThread, BaseWorkFinishesAtOnceWithZero)
{
    TestApp app;
    VXThread thread("base");
    thread.run();
    thread.wait();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_EQ(thread.result(), 0u);
}

// With no work under way there is nothing to wait for, so wait, quitAndWait and the destructor
// must return at once. The quit flag is set all the same, while isFinished stays false.
TEST(VXThread, NeverStartedThreadDoesNotBlock)
{
    CountingApp app;
    {
        VXThread idle("idle");
        idle.wait();
        EXPECT_FALSE(idle.isFinished());
        idle.quitAndWait();
        EXPECT_TRUE(idle.isQuit());
    }
    { VXThread idleFunction("idle", &answerWorker); }
    EXPECT_EQ(app.dispatched, 0);
}

TEST(VXThread, RunWithoutApplicationDoesNothing)
{
    // Makes sure no application is left over from another test; run() then has nobody to dispatch
    // to, and wait() must not block on work that never began.
    ASSERT_EQ(theVXApp(), nullptr);
    VXThread thread("orphan", &answerWorker);
    thread.run();
    thread.wait();
    EXPECT_FALSE(thread.isFinished());
}

TEST(VXThread, QuitAndWaitStopsRunningWork)
{
    TestApp app;
    LoopingThread thread;
    thread.run();
    // Without this wait the quit could arrive before the loop has started, and the test would not
    // cover stopping work in progress.
    thread.started.get_future().wait();
    EXPECT_FALSE(thread.isFinished());
    thread.quitAndWait();
    EXPECT_TRUE(thread.isQuit());
    EXPECT_TRUE(thread.isFinished());
    EXPECT_EQ(thread.result(), 7u);
}

TEST(VXThread, QuitNoWaitReturnsAndWorkFinishesLater)
{
    TestApp app;
    LoopingThread thread;
    thread.run();
    thread.started.get_future().wait();
    // Whether the work has finished right after this call is a matter of timing, so isFinished is
    // checked only after wait().
    thread.quitNoWait();
    EXPECT_TRUE(thread.isQuit());
    thread.wait();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_TRUE(thread.isQuit());
}

TEST(VXThread, QuitAfterFinishLeavesQuitFlagFalse)
{
    TestApp app;
    LoopingThread thread;
    // Set before run(), so the loop ends at its first check and returns 8. A quit request that
    // comes after the end must not change the flag.
    thread.released = true;
    thread.run();
    thread.wait();
    thread.quitAndWait();
    thread.quitNoWait();
    EXPECT_FALSE(thread.isQuit());
    EXPECT_EQ(thread.result(), 8u);
}

TEST(VXThread, WaitAndDestructorReturnOnlyAfterTheWork)
{
    TestApp app;
    auto thread = std::make_unique<LoopingThread>();
    thread->run();
    thread->started.get_future().wait();
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        thread->released = true;
    });
    thread->wait();
    EXPECT_TRUE(thread->isFinished());
    EXPECT_EQ(thread->result(), 8u);
    releaser.join();

    auto second = std::make_unique<LoopingThread>();
    // reset() empties the unique_ptr before it deletes the object, so the other thread needs its
    // own pointer. The object stays alive until released is set because its destructor waits for
    // the work.
    LoopingThread* raw = second.get();
    second->run();
    second->started.get_future().wait();
    std::atomic<bool> deleted{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The destructor cannot have returned yet, because the loop is released only on the next
        // line. Had it not waited, deleted would already be true.
        EXPECT_FALSE(deleted);
        raw->released = true;
    });
    second.reset();
    deleted = true;
    stopper.join();
}

// --- Mutexes and scoped locks ---

class CountingMutex : public VXMutex {
public:
    // Only counts and excludes nobody; the counters are plain ints, so it belongs in tests with a
    // single thread.
    void lock() override { ++locks; }
    void unlock() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
};

// Shows what VXLock asks of a document: an updateMutex() member that may return null. No base
// class is involved.
struct FakeDocument {
    VXMutex* mutex = nullptr;
    VXMutex* updateMutex() const { return mutex; }
};

TEST(VXLock, LocksForItsScopeAndCarriesItsName)
{
    CountingMutex mutex;
    {
        VXLock lock("vector", &mutex);
        EXPECT_EQ(lock.tag(), "vector");
        EXPECT_EQ(lock.mutex(), &mutex);
        EXPECT_EQ(mutex.locks, 1);
        EXPECT_EQ(mutex.unlocks, 0);
    }
    EXPECT_EQ(mutex.unlocks, 1);
}

// Four ways to have no mutex: a typed null, a bare nullptr, a document that returns null and a
// null document. The last must be noticed before updateMutex() is called on it.
TEST(VXLock, NullMutexAndDocumentWithoutMutexDoNothing)
{
    { VXLock lock("none", static_cast<VXMutex*>(nullptr)); }
    { VXLock lock("none", nullptr); }
    FakeDocument without;
    { VXLock lock("document", &without); }
    FakeDocument* missing = nullptr;
    { VXLock lock("document", missing); }

    CountingMutex mutex;
    FakeDocument with{&mutex};
    {
        VXLock lock("document", &with);
        EXPECT_EQ(mutex.locks, 1);
    }
    EXPECT_EQ(mutex.unlocks, 1);
}

// The main thread sets step to 1 while it still holds the lock, so the second lock can only be
// acquired afterwards and must record 1. A value of 0 would mean that both were held at once.
TEST(VXLock, SecondLockOnAnotherThreadWaitsForTheFirst)
{
    TestMutex mutex;
    std::atomic<int> step{0};
    std::atomic<int> acquiredAt{-1};
    std::promise<bool> triedWhileHeld;
    // Declared outside the block because it is joined after the first lock is gone; joining inside
    // would wait for a thread that waits for this lock.
    std::thread other;
    {
        VXLock lock("first", &mutex);
        other = std::thread([&] {
            // Should the attempt succeed, the mutex is unlocked again, so that the test reports a
            // failure instead of blocking on the lock below.
            bool const got = mutex.tryLock();
            if (got)
                mutex.unlock();
            triedWhileHeld.set_value(got);
            VXLock second("second", &mutex);
            acquiredAt = step.load();
        });
        EXPECT_FALSE(triedWhileHeld.get_future().get());
        // Gives the other thread time to block; the order holds either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        step = 1;
    }
    other.join();
    EXPECT_EQ(acquiredAt, 1);
    // Succeeds only if both scoped locks have given the mutex back.
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
}

} // namespace

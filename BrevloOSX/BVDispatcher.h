#pragma once

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Lives on the main thread; queued calls to it run there. It also notices when a modal window
// goes away, so that work held back during the modal loop is delivered.
class BVDispatcher : public QObject {
    Q_OBJECT
public:
    explicit BVDispatcher(QObject* parent = nullptr);

    // Asks for one pass over the held work from the event loop (coalesced). Main thread only.
    void scheduleDrain();

    // From any thread: runs the work on the main thread, in the order posted. The work crosses
    // threads under a lock of ours rather than inside a queued functor, so that ThreadSanitizer
    // sees the hand-over (Qt's own queue is not instrumented).
    void post(std::function<void()> work);
    // From any thread: asks for a pass over the held work.
    void postDrain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_INVOKABLE void runPosted();
    Q_INVOKABLE void drainHeld();

    bool _drainScheduled = false;
    std::mutex _postedMutex;
    std::deque<std::function<void()>> _posted;
};

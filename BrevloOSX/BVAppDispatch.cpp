/*
 * Moves work between threads for the application object and runs its named timers. Main-thread
 * work goes either straight to the dispatcher or into the held queue, which drains only while no
 * modal dialog, menu or popup is up. Workers get a thread each, recorded under _workerMutex and
 * joined after they mark themselves finished. A main thread that waits for them keeps serving the
 * saves they hand over, since those workers would otherwise never end.
 */
#include "BVApp.h"

#include "BVDispatcher.h"
#include "BVMutex.h"
#include "BVStandardError.h"

#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"
#include "runtime/VXTranslate.h"
#include "runtime/VXThread.h"
#include "widgets/VXWidgetBase.h"
#include "workout/VXDocumentBase.h"

#include <QApplication>
#include <QTimer>

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

// --- Held and immediate main-thread work ---

bool BVApp::isModal() const
{
    // The counter answers first, so a loop announced through beginModal counts even when Qt
    // reports no modal or popup widget.
    if (_modalDepth > 0)
        return true;
    // The widget queries below need a QApplication; with a plain QCoreApplication, or none, no
    // widget can be modal.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

bool BVApp::nestedLoopForbidden()
{
    // A nested loop would run unrelated events in the middle of the close, or with the lock still
    // held.
    return VXDocumentBase::closingOnThisThread() || BVMutex::heldByThisThread() > 0;
}

// Returns quietly when a nested loop is allowed. Otherwise it builds one sentence from both
// causes: two locks during a close read "holds 2 locks and closes a document". The sentence is
// logged in each build, and a build without NDEBUG then aborts.
void BVApp::expectNoNestedLoop(char const* what) const
{
    int const held = BVMutex::heldByThisThread();
    bool const closing = VXDocumentBase::closingOnThisThread();
    if (held == 0 && !closing)
        return;
    std::string doing = held == 1 ? std::string("holds a lock")
                        : held > 1  ? stringFormat("holds %d locks", held)
                                    : std::string();
    if (closing)
        doing += doing.empty() ? "closes a document" : " and closes a document";
    std::string const text =
        stringFormat("%s would start a nested event loop while this thread %s.", what, doing.c_str());
    const_cast<BVApp*>(this)->log("ERROR: %s", text.c_str());
#ifndef NDEBUG
    // Found here rather than as a hang in a person's hands.
    std::string const line = "ERROR: " + text + "\n";
    BVStandardError::write(line.data(), line.size());
    std::abort();
#endif
}

void BVApp::windowFrozen(bool frozen)
{
    // Freezes are counted, and the count stops at zero: an unmatched thaw gives -1, is reset to 0,
    // and the next freeze still counts as 1 instead of cancelling out.
    _frozenWindows += frozen ? 1 : -1;
    if (_frozenWindows < 0)
        _frozenWindows = 0;
}

void BVApp::beginModal()
{
    expectNoNestedLoop("A modal dialog or menu");
    ++_modalDepth;
}

void BVApp::endModal()
{
    // Ending an inner dialog leaves the depth above zero; the drain scheduled below then sees
    // isModal() and only arranges another look.
    if (_modalDepth > 0)
        --_modalDepth;
    if (_dispatcher)
        _dispatcher->scheduleDrain();
}

void BVApp::postWhenNotModal(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> guard(_heldMutex);
        _held.push_back(std::move(work));
    }
    // Always through the event loop, also on the main thread: the poster returns first.
    if (_dispatcher)
        _dispatcher->postDrain();
}

void BVApp::postToMainThread(std::function<void()> work)
{
    // Without a dispatcher this work is dropped unrun, while work from postWhenNotModal stays in
    // the queue.
    if (_dispatcher)
        _dispatcher->post(std::move(work));
}

void BVApp::drainHeldWork()
{
    for (;;) {
        // Checked again before each piece of work, because the previous one may itself have opened
        // a dialog.
        if (isModal()) {
            // Nested loops do not always tell us when they end: look again shortly.
            bool pending = false;
            {
                std::lock_guard<std::mutex> guard(_heldMutex);
                pending = !_held.empty();
            }
            if (pending && _dispatcher)
                QTimer::singleShot(50, _dispatcher, [this] { _dispatcher->scheduleDrain(); });
            return;
        }
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> guard(_heldMutex);
            if (_held.empty())
                return;
            work = std::move(_held.front());
            _held.pop_front();
        }
        // Runs with _heldMutex released, so the work may call postWhenNotModal itself without
        // deadlocking.
        work();
    }
}

// --- Updates ---

void BVApp::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    if (!isMainThread())
        return;
    // A root may close its window while handling the update.
    std::vector<VXWidgetBase*> const roots = _roots;
    // The copy keeps the loop valid while _roots changes, and the search skips a root that has
    // left, whose pointer may no longer be good.
    for (VXWidgetBase* root : roots) {
        if (std::find(_roots.begin(), _roots.end(), root) != _roots.end())
            root->onUpdateWidgets(hints, extra);
    }
}

// The queued work owns the hint's extra: a hint never delivered (the application ends first) frees
// it with the queue.
void BVApp::postUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // Shared rather than unique ownership, because std::function needs a lambda that can be
    // copied.
    std::shared_ptr<VXObject> const owned(extra);
    postWhenNotModal([this, hints, owned] {
        if (theVXApp() == this)
            onUpdateWidgets(hints, owned.get());
    });
}

void BVApp::postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra)
{
    std::shared_ptr<VXObject> const owned(extra);
    postWhenNotModal([this, document, hints, owned] {
        bool open = false;
        // The document may be gone by the time this runs, so its pointer is only compared with the
        // open documents until it is found among them.
        if (VXMutex* mutex = documentMutex()) {
            VXLock lock("updateWidgetsReceived", mutex);
            open = document && unsafeIsValidDocument(document);
        }
        // A document closed meanwhile receives nothing.
        if (open)
            document->onUpdateWidgets(hints, owned.get());
    });
}

void BVApp::postReloadHomeDocument()
{
    postWhenNotModal([this] { reloadHomeDocument(); });
}

// --- GUI actions ---

void BVApp::dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (isMainThread()) {
        if (VXWidgetBase* root = activeRootWidget())
            root->action(sender, message, extra);
        return;
    }
    // The strings are copied into the lambda, and the active root is looked up when it runs, not
    // when it is posted.
    postToMainThread([this, sender, message, extra] {
        if (VXWidgetBase* root = activeRootWidget())
            root->action(sender, message, extra);
    });
}

// --- Worker threads ---

std::string BVApp::threadNameForTag(std::string const& tag)
{
    if (tag.size() <= maxThreadNameBytes)
        return tag;
    // tag[cut] is the first byte to drop. If it is the second byte of a two-byte character, cut
    // moves back by one and the whole character goes.
    size_t cut = maxThreadNameBytes;
    // Step back over UTF-8 continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(tag[cut]) & 0xC0) == 0x80)
        --cut;
    return tag.substr(0, cut);
}

void BVApp::reapFinishedWorkers()
{
    std::vector<std::unique_ptr<Worker>> done;
    {
        std::lock_guard<std::mutex> guard(_workerMutex);
        for (auto it = _workers.begin(); it != _workers.end();) {
            if ((*it)->finished) {
                done.push_back(std::move(*it));
                it = _workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock, so running workers can still record their end meanwhile. The waits
    // are short, as finished is set among a thread's last steps.
    for (auto& worker : done)
        if (worker->thread.joinable())
            worker->thread.join();
}

void BVApp::dispatchWorkerFunction(unsigned int (*worker)(VXThread*), VXThread* thread)
{
    if (!worker)
        return;
    // Each new dispatch clears away ended threads, so they do not pile up until the final join.
    reapFinishedWorkers();
    // One thread per worker: long-running workers wait for each other, a capped pool would starve.
    auto record = std::make_unique<Worker>();
    // The address stays good when _workers grows or the record is moved, since only the owning
    // pointer moves.
    Worker* raw = record.get();
    std::string const name = threadNameForTag(thread ? thread->tag() : std::string());
    // Held until the record is stored: a worker that returns at once must wait here before it can
    // mark itself finished, so its thread and record are in place by then.
    std::lock_guard<std::mutex> guard(_workerMutex);
    if (thread)
        _runningThreads.insert(thread);
    raw->thread = std::thread([this, raw, worker, thread, name] {
        if (!name.empty())
            pthread_setname_np(pthread_self(), name.c_str());
        worker(thread);
        std::lock_guard<std::mutex> done(_workerMutex);
        if (thread)
            _runningThreads.erase(thread);
        raw->finished = true;
        _workerDone.notify_all();
    });
    _workers.push_back(std::move(record));
}

size_t BVApp::runningWorkerCount()
{
    std::lock_guard<std::mutex> guard(_workerMutex);
    size_t count = 0;
    for (auto const& worker : _workers)
        if (!worker->finished)
            ++count;
    return count;
}

// Must not run on a worker, which would wait for its own finished flag. Other threads simply sleep
// on the condition; the main thread wakes every 10 ms, releases the lock and serves waiting saves.
void BVApp::joinWorkerThreads()
{
    auto const allFinished = [this] {
        return std::all_of(_workers.begin(), _workers.end(), [](auto const& w) { return w->finished; });
    };
    bool const serving = isMainThread();
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(_workerMutex);
            if (!serving) {
                _workerDone.wait(guard, allFinished);
                break;
            }
            // The run loop is not turning: a worker waiting for a save would wait forever.
            if (_workerDone.wait_for(guard, std::chrono::milliseconds(10), allFinished))
                break;
        }
        serveWaitedSaves();
    }
    reapFinishedWorkers();
}

std::string BVApp::threadName() const
{
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return std::string();
    return name;
}

bool BVApp::isMainThread() const
{
    return std::this_thread::get_id() == _mainThread;
}

void BVApp::sleep(float seconds)
{
    double const micros = std::round(double(seconds) * 1000000.0);
    // 0.5 seconds becomes 500000 microseconds. Zero, negative and NaN values fail the test and
    // return at once, and the cap of 4.0e9, or 4000 seconds, keeps the value within 32 bits.
    if (micros >= 1.0)
        usleep(static_cast<useconds_t>(std::min(micros, 4.0e9)));
}

// --- Named timers (main thread) ---

void BVApp::removeTimer(std::map<std::string, TimerInfo>::iterator it)
{
    if (it->second.timer) {
        it->second.timer->stop();
        // The timer may be the one whose signal is being delivered right now.
        it->second.timer->deleteLater();
    }
    // Invalidates the iterator, so callers copy the target out first.
    _timers.erase(it);
}

void BVApp::scheduleTimer(std::string const& name, VXActionTarget* target, float seconds, bool repeat)
{
    // A name stands for one timer at a time: the earlier one goes, whoever its target was.
    cancelTimer(name, nullptr);
    auto* timer = new QTimer();
    timer->setSingleShot(!repeat);
    // 0.25 seconds gives 250 ms. Negative values become 0, which fires on the next pass of the
    // event loop, and long ones are capped at the largest int.
    double const ms = std::max(0.0, std::round(double(seconds) * 1000.0));
    timer->setInterval(int(std::min(ms, 2147483647.0)));
    QObject::connect(timer, &QTimer::timeout, timer, [this, name] { timerExpired(name); });
    _timers[name] = TimerInfo{timer, repeat, target};
    timer->start();
}

void BVApp::cancelTimer(std::string const& name, VXActionTarget const* target)
{
    auto it = _timers.find(name);
    if (it == _timers.end() || !it->second.timer)
        return;
    // A null target matches any owner; otherwise only the timer's own target can cancel it.
    if (target && target != it->second.target)
        return;
    removeTimer(it);
}

// Delivers the action at once and removes the timer, a repeating one too. It is removed first so
// that the action can schedule the same name again.
void BVApp::fireTimer(std::string const& name, VXActionTarget const* target)
{
    auto it = _timers.find(name);
    if (it == _timers.end() || !it->second.timer)
        return;
    if (target && target != it->second.target)
        return;
    VXActionTarget* owner = it->second.target;
    removeTimer(it);
    if (owner)
        owner->action(owner->tag(), name, std::string());
}

void BVApp::timerExpired(std::string const& name)
{
    auto it = _timers.find(name);
    if (it == _timers.end())
        return;
    VXActionTarget* owner = it->second.target;
    // A single-shot timer leaves the map before its action runs; removing it afterwards could
    // delete a timer the action had just scheduled under this name.
    if (!it->second.repeats)
        removeTimer(it);
    if (owner)
        owner->action(owner->tag(), name, std::string());
}

/*
 * Hands an object's work to the platform's dispatch once and tracks its state under one mutex. A
 * helper runs the work with current() set, then finish() stores the result and wakes whoever is in
 * wait(). Quitting only raises a flag; the work has to look at it and return.
 */
#include "runtime/VXThread.h"

#include "runtime/VXPlatform.h"

namespace {

thread_local VXThread* tlsCurrentThread = nullptr;

// The work's thread is known to what it calls for as long as the work runs.
class CurrentThread {
public:
    // The earlier pointer is kept and restored, so work run inside other work on the same thread
    // leaves current() correct.
    explicit CurrentThread(VXThread* thread) : _before(tlsCurrentThread) { tlsCurrentThread = thread; }
    ~CurrentThread() { tlsCurrentThread = _before; }
    CurrentThread(CurrentThread const&) = delete;
    CurrentThread& operator=(CurrentThread const&) = delete;

private:
    VXThread* _before;
};

} // namespace

VXThread::VXThread(std::string const& name, Worker worker) : VXObject(name), _worker(worker) {}

VXThread::VXThread(std::string const& name) : VXObject(name) {}

VXThread::~VXThread()
{
    // A thread that never ran has nothing to wait for.
    wait();
}

unsigned int VXThread::thread()
{
    return 0;
}

void VXThread::run()
{
    VXPlatform* app = theVXPlatform();
    {
        std::lock_guard<std::mutex> guard(_mutex);
        // Without a platform object nothing is marked as started, so wait() returns at once and
        // run() may be tried again.
        if (_started || !app)
            return;
        _started = true;
    }
    // Dispatched after the lock is released, because finish() takes the same mutex and would
    // deadlock if the work ran right here.
    app->dispatchWorkerFunction(_worker ? &threadHelper : &startThreadHelper, this);
}

void VXThread::finish(unsigned int result)
{
    std::lock_guard<std::mutex> guard(_mutex);
    _result = result;
    _finished = true;
    // Notified under the lock: once a waiter sees the flag, this thread no longer touches the object.
    _done.notify_all();
}

void VXThread::wait()
{
    std::unique_lock<std::mutex> guard(_mutex);
    _done.wait(guard, [this] { return _finished || !_started; });
}

bool VXThread::isFinished()
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _finished;
}

bool VXThread::isQuit()
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _quit;
}

unsigned int VXThread::result()
{
    std::lock_guard<std::mutex> guard(_mutex);
    return _result;
}

VXThread* VXThread::current()
{
    return tlsCurrentThread;
}

void VXThread::quitNoWait()
{
    std::lock_guard<std::mutex> guard(_mutex);
    if (!_finished)
        _quit = true;
}

void VXThread::quitAndWait()
{
    quitNoWait();
    wait();
}

unsigned int threadHelper(VXThread* thread)
{
    if (!thread)
        return 0;
    unsigned int result = 0;
    {
        CurrentThread const current(thread);
        result = thread->_worker ? thread->_worker(thread) : 0;
    }
    // Must stay last and outside the scope above: current() is already reset, and a waiter may
    // delete the object once finish() lets go of the lock.
    thread->finish(result);
    return 0;
}

unsigned int startThreadHelper(VXThread* thread)
{
    if (!thread)
        return 0;
    unsigned int result = 0;
    {
        CurrentThread const current(thread);
        result = thread->thread();
    }
    thread->finish(result);
    return 0;
}

#pragma once

#include "runtime/VXObject.h"

#include <condition_variable>
#include <mutex>
#include <string>

// A named piece of work run on a worker thread that the application object supplies, with
// cooperative cancellation through a quit flag. Nothing starts in a constructor: the owner (or
// the most derived constructor, once everything is in place) calls run(). Deleting a thread
// waits for its work; a subclass whose work uses its own members must also wait in its own
// destructor, since those members are gone by the time the base destructor runs.
class VXThread : public VXObject {
public:
    using Worker = unsigned int (*)(VXThread*);

    VXThread(std::string const& name, Worker worker);
    explicit VXThread(std::string const& name);
    ~VXThread() override;

    VXThread(VXThread const&) = delete;
    VXThread& operator=(VXThread const&) = delete;

    // The work of a subclass; the base has none.
    virtual unsigned int thread();

    // Hands the work to the application's worker dispatch; later calls do nothing.
    void run();

    void wait();
    bool isFinished();
    bool isQuit();
    void quitNoWait();
    void quitAndWait();

    // The value the work returned; meaningful once isFinished() is true.
    unsigned int result();

    // The thread whose work runs on the calling thread, null elsewhere (the main thread, a pool).
    // A web transfer made there ends once that thread is asked to quit.
    static VXThread* current();

private:
    friend unsigned int threadHelper(VXThread* thread);
    friend unsigned int startThreadHelper(VXThread* thread);

    void finish(unsigned int result);

    Worker _worker = nullptr;
    bool _started = false;
    bool _finished = false;
    bool _quit = false;
    unsigned int _result = 0;
    std::mutex _mutex;
    std::condition_variable _done;
};

// Run on the worker thread: the worker function, or the virtual thread() for startThreadHelper.
unsigned int threadHelper(VXThread* thread);
unsigned int startThreadHelper(VXThread* thread);

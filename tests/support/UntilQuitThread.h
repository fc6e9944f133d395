#pragma once

#include <chrono>
#include <thread>

// Background work of the tests in place of a core thread's own: it runs until it is told to quit,
// and the thread object waits for it before it goes.
template <class Base>
class UntilQuitThread : public Base {
public:
    // What the work returns; no pass of the core returns it, so a test sees which pass ran.
    static constexpr unsigned int kResult = 7;

    using Base::Base;
    ~UntilQuitThread() override { this->wait(); }

    unsigned int thread() override
    {
        while (!this->isQuit())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return kResult;
    }
};

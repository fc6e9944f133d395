#pragma once

#include "runtime/VXThread.h"

// The online-service sync: one pass over the linked athletes, then it finishes. The host
// registers its subclass under "BVQuenlorThread".
class VXQuenlorThread : public VXThread {
public:
    // Named "quenlor" and started at once.
    VXQuenlorThread();
    ~VXQuenlorThread() override;

    unsigned int thread() override;

protected:
    // For a subclass with work of its own: named only. Its own constructor calls run() once it
    // is whole, since the worker may call thread() at once.
    struct Unstarted {};
    explicit VXQuenlorThread(Unstarted);
};

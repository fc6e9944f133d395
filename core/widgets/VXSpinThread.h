#pragma once

#include "runtime/VXThread.h"

class VXSpinContent;

// The busy spinner's ticker ("spin"): bumps its spinner every 0.1 seconds until told to quit.
// Starts at once; its destructor waits for it, since the loop uses the spinner pointer.
class VXSpinThread : public VXThread {
public:
    explicit VXSpinThread(VXSpinContent* spin);
    ~VXSpinThread() override;

    unsigned int thread() override;

private:
    VXSpinContent* _spin;
};

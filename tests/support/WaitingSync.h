#pragma once

#include "UntilQuitThread.h"
#include "setup/VXQuenlorThread.h"

// A sync that starts at once and lasts until it is told to quit.
class WaitingSync : public UntilQuitThread<VXQuenlorThread> {
public:
    WaitingSync() : UntilQuitThread(Unstarted{}) { run(); }
};

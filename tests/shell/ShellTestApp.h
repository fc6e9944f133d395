#pragma once

#include "BVApp.h"

// The shell's application object with the background-thread slots reachable from tests.
class ShellTestApp : public BVApp {
public:
    void setImportFilesThread(VXThread* thread) { _importFilesThread = thread; }
    VXThread* quenlorThread() const { return _quenlorThread; }
};

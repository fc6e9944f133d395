#pragma once

#include "BVApp.h"

// The shell's application object with the background-thread slots reachable from tests.
class ShellTestApp : public BVApp {
public:
    void setImportFilesThread(VXThread* thread) { _importFilesThread = thread; }
    VXThread* quenlorThread() const { return _quenlorThread; }
    // A build number of the tests' choice ("" for the shell's own).
    void setVersion(std::string const& version) { _version = version; }
    std::string applicationVersion() const override { return _version.empty() ? BVApp::applicationVersion() : _version; }

private:
    std::string _version;
};

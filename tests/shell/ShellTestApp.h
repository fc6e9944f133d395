#pragma once

#include "BVApp.h"
#include "runtime/VXThread.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

// The shell's application object with the background-thread slots reachable from tests.
class ShellTestApp : public BVApp {
public:
    // A window's first document may already have started the application's own import thread:
    // it ends and goes before the test's takes its place.
    void setImportFilesThread(VXThread* thread)
    {
        if (_importFilesThread && _importFilesThread != thread) {
            _importFilesThread->quitNoWait();
            _importFilesThread->wait();
            delete _importFilesThread;
        }
        _importFilesThread = thread;
    }
    // Lets go of a thread the test owns, without ending or deleting it.
    void forgetImportFilesThread() { _importFilesThread = nullptr; }
    VXThread* quenlorThread() const { return _quenlorThread; }
    // A sync thread of the test's own in the application's slot, which deletes it later.
    void setQuenlorThread(VXThread* thread)
    {
        if (_quenlorThread && _quenlorThread != thread) {
            _quenlorThread->quitNoWait();
            _quenlorThread->wait();
            delete _quenlorThread;
        }
        _quenlorThread = thread;
    }
    // The upgrade or the import still works.
    bool upgradeOrImportRunning()
    {
        return (_upgradeThread && !_upgradeThread->isFinished()) ||
               (_importFilesThread && !_importFilesThread->isFinished());
    }
    // The online service on this computer, as the host watcher finds a loopback service address
    // (its address here is the one of the application's start, not the test's).
    void setServiceOnThisComputer(bool here) { _serviceHere = here; }
    bool isInternetReachable() override { return _serviceHere || BVApp::isInternetReachable(); }
    // A build number of the tests' choice ("" for the shell's own).
    void setVersion(std::string const& version) { _version = version; }
    std::string applicationVersion() const override { return _version.empty() ? BVApp::applicationVersion() : _version; }

    // The removable volumes the application sees, instead of the computer's; unset by
    // useComputersVolumes.
    void attachedVolumes(std::vector<std::string>& volumes) const override
    {
        if (!_volumesGiven) {
            BVApp::attachedVolumes(volumes);
            return;
        }
        volumes.insert(volumes.end(), _volumes.begin(), _volumes.end());
    }
    void setAttachedVolumes(std::vector<std::string> volumes)
    {
        _volumes = std::move(volumes);
        _volumesGiven = true;
    }
    void useComputersVolumes()
    {
        _volumes.clear();
        _volumesGiven = false;
    }

private:
    std::string _version;
    std::vector<std::string> _volumes;
    bool _volumesGiven = false;
    std::atomic<bool> _serviceHere{false};
};

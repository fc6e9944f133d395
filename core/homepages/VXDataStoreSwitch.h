#pragma once

#include "runtime/VXActionTarget.h"

#include <string>

class VXPlatform;

// A change of the data store location waiting for the background threads: they are asked to
// quit, and the location is applied (and the home document reloaded) on the first poll that
// finds none running. Polling runs from the application's "datastoreswitch" timer, so the
// main thread never waits for a worker that may be waiting for it. Main thread only.
class VXDataStoreSwitch : public VXActionTarget {
public:
    VXDataStoreSwitch();
    ~VXDataStoreSwitch() override;

    VX_DECLARE_ACTIONMAP()

    // The one switch of the application.
    static VXDataStoreSwitch& shared();

    // A later request replaces a pending one.
    void request(std::string const& location);
    bool pending() const;
    std::string const& location() const { return _location; }
    void onPoll(std::string const& extra);

    static constexpr float kPollSeconds = 0.25f;

private:
    // True once the location was applied.
    bool tryApply();

    std::string _location;
    VXPlatform* _app = nullptr; // the application the request was made in
};

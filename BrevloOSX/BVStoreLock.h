#pragma once

#include <string>

// The lock of the data store this program works on: a second program on the same store would
// overwrite what this one saves. The kernel frees the lock when the holder ends, so the lock of a
// crashed run is simply taken over. One store is held at a time; taking another lets go of the
// first.
class BVStoreLock {
public:
    // The name of the lock file inside a data store's folder.
    static char const* fileName();
    // Holds the store of that folder (a no-op when it is held already). False, with the reason
    // in words, when another program holds it.
    static bool acquire(std::string const& folder, std::string& error);
    // Lets go of the store held, if any.
    static void release();
    // The folder of the store held; empty when none is.
    static std::string heldFolder();
};

#pragma once

#include <string>

class VXDocumentBase;

// The workouts the sync is changing on its worker. Only a workout that nobody else has open
// can be claimed, and a window does not open a claimed one: it waits until the sync has saved
// and let go of it. Claims are taken and tested under the application's document mutex, the
// lock every open and close takes, so a claim and a window's open never cross.
class VXSyncClaims {
public:
    // With the document mutex held: claims the document when the caller holds its only
    // reference and no window shows it.
    static bool claim(VXDocumentBase* document);
    // With the document mutex held.
    static void release(VXDocumentBase const* document);
    static bool isClaimed(VXDocumentBase const* document);

    // Takes the document mutex: whether the open document at the path is claimed.
    static bool isClaimedPath(std::string const& path);
    // Takes the document mutex: opens the document at the path as safeOpenDocument does, unless
    // it is claimed; then null, with waiting set.
    static VXDocumentBase* openUnlessClaimed(std::string const& path, std::string& error, bool& waiting);
    // Takes the document mutex: lets go of the claim and closes the document in one step.
    static void releaseAndClose(VXDocumentBase* document);
};

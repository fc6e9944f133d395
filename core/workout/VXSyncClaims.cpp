#include "workout/VXSyncClaims.h"

#include "runtime/VXLock.h"
#include "workout/VXDocumentBase.h"
#include "workout/VXDocumentHost.h"

#include <mutex>
#include <set>

namespace {

// Its own lock keeps the set whole; the document mutex held by every caller keeps a claim and
// an open from crossing.
std::mutex claimsMutex;
std::set<VXDocumentBase const*>& claims()
{
    static std::set<VXDocumentBase const*> documents;
    return documents;
}

} // namespace

bool VXSyncClaims::claim(VXDocumentBase* document)
{
    // One reference: the caller's. The views are read only then, as a window adds itself only
    // after its own open.
    if (!document || document->referenceCount() != 1 || !document->views().empty())
        return false;
    std::lock_guard<std::mutex> guard(claimsMutex);
    claims().insert(document);
    return true;
}

void VXSyncClaims::release(VXDocumentBase const* document)
{
    std::lock_guard<std::mutex> guard(claimsMutex);
    claims().erase(document);
}

bool VXSyncClaims::isClaimed(VXDocumentBase const* document)
{
    if (!document)
        return false;
    std::lock_guard<std::mutex> guard(claimsMutex);
    return claims().count(document) != 0;
}

bool VXSyncClaims::isClaimedPath(std::string const& path)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || path.empty())
        return false;
    VXLock lock("claimed " + path, app->documentMutex());
    return isClaimed(app->unsafeFindOpenDocument(path));
}

VXDocumentBase* VXSyncClaims::openUnlessClaimed(std::string const& path, std::string& error, bool& waiting)
{
    waiting = false;
    VXDocumentHost* app = theDocumentHost();
    if (!app)
        return nullptr;
    VXLock lock("open " + path, app->documentMutex());
    if (isClaimed(app->unsafeFindOpenDocument(path))) {
        waiting = true;
        return nullptr;
    }
    return app->unsafeOpenDocument(path, error);
}

void VXSyncClaims::releaseAndClose(VXDocumentBase* document)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !document)
        return;
    VXLock lock("close " + document->absolutePath(), app->documentMutex());
    release(document);
    if (app->unsafeIsValidDocument(document))
        document->unsafeCloseDocument();
}

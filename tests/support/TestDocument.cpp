/*
 * Keeps a set of open documents and a queue of updates for them, both guarded by _documentsMutex,
 * and separately a process-wide set of live TestDocument addresses guarded by aliveMutex. A posted
 * update stays in the queue until pumpDocumentUpdates runs it, and only then is its document
 * looked up in the open set. That set holds bare pointers, so a deleted document must be taken out
 * with forgetDocument before the next pump.
 */
#include "TestDocument.h"

#include "runtime/VXLock.h"

#include <memory>

namespace {

std::mutex aliveMutex;
std::set<TestDocument const*> alive;

} // namespace

void DocumentTestApp::openDocument(VXDocumentBase* document)
{
    std::lock_guard<std::mutex> guard(_documentsMutex);
    _open.insert(document);
}

// With a parent P below a home document H, the default call adds one reference to the child, one
// to P and one to H.
void DocumentTestApp::openChildDocument(VXDocumentBase* parent, VXDocumentBase* child, bool referenceParent)
{
    parent->addChildDocument(child);
    if (referenceParent)
        referenceWithAncestors(parent);
    child->incrementReference();
    openDocument(child);
}

VXDocumentBase* DocumentTestApp::reopenDocument(VXDocumentBase* document)
{
    referenceWithAncestors(document);
    return document;
}

void DocumentTestApp::referenceWithAncestors(VXDocumentBase* document)
{
    // A close gives back a reference of every ancestor (unsafeReleaseDocument closes the parent).
    for (VXDocumentBase* d = document; d; d = d->parentDocument())
        d->incrementReference();
}

void DocumentTestApp::forgetDocument(VXDocumentBase* document)
{
    std::lock_guard<std::mutex> guard(_documentsMutex);
    _open.erase(document);
}

bool DocumentTestApp::unsafeIsValidDocument(VXDocumentBase const* document) const
{
    std::lock_guard<std::mutex> guard(_documentsMutex);
    return _open.count(document) > 0;
}

void DocumentTestApp::postUpdateWidgets(VXDocumentBase* document, unsigned int hints, VXObject* extra)
{
    // Takes ownership at once, shared because std::function needs a copyable callable. The extra
    // is freed with the queued work, whether it was delivered, dropped or never run.
    std::shared_ptr<VXObject> owned(extra);
    std::lock_guard<std::mutex> guard(_documentsMutex);
    _queue.push_back([this, document, hints, owned] {
        bool valid;
        {
            // Lock order is the document mutex first, then _documentsMutex inside
            // unsafeIsValidDocument. Both are free again before onUpdateWidgets runs, so a handler
            // may post further updates.
            VXLock lock("updateWidgetsReceived", documentMutex());
            valid = unsafeIsValidDocument(document);
        }
        {
            std::lock_guard<std::mutex> count(_documentsMutex);
            ++(valid ? _delivered : _dropped);
        }
        if (valid)
            document->onUpdateWidgets(hints, owned.get());
    });
}

size_t DocumentTestApp::pumpDocumentUpdates()
{
    size_t ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            // The guard covers only taking one item: the work locks _documentsMutex itself, and
            // that mutex is not recursive. Updates posted by running work are run and counted too,
            // so two queued items of which one posts another give 3.
            std::lock_guard<std::mutex> guard(_documentsMutex);
            if (_queue.empty())
                return ran;
            work = std::move(_queue.front());
            _queue.pop_front();
        }
        work();
        ++ran;
    }
}

int DocumentTestApp::deliveredDocumentUpdates() const
{
    std::lock_guard<std::mutex> guard(_documentsMutex);
    return _delivered;
}

int DocumentTestApp::droppedUpdates() const
{
    std::lock_guard<std::mutex> guard(_documentsMutex);
    return _dropped;
}

TestDocument::TestDocument(std::string const& path, std::string const& level) : _path(path), _level(level)
{
    std::lock_guard<std::mutex> guard(aliveMutex);
    alive.insert(this);
}

TestDocument::~TestDocument()
{
    std::lock_guard<std::mutex> guard(aliveMutex);
    alive.erase(this);
}

// Compares addresses without dereferencing, so it can be asked about a document that is already
// deleted.
bool TestDocument::isAlive(TestDocument const* document)
{
    std::lock_guard<std::mutex> guard(aliveMutex);
    return alive.count(document) > 0;
}

int TestDocument::aliveCount()
{
    std::lock_guard<std::mutex> guard(aliveMutex);
    return static_cast<int>(alive.size());
}

bool TestDocument::saveDocumentAs(std::string const& path, std::string& error)
{
    // The new path stays even when the save then fails.
    _path = path;
    return saveDocument(error);
}

bool TestDocument::saveDocument(std::string& error)
{
    // Counts attempts, so refused and scripted failures are included. Both return before the
    // modified state is cleared, leaving the document as modified as it was.
    ++_saves;
    if (isReadOnly()) {
        error = "Document is flagged read-only.";
        return false;
    }
    if (!_failSave.empty()) {
        error = _failSave;
        return false;
    }
    noteDocumentModified(false);
    _modified = false;
    return true;
}

void TestDocument::unsafeCloseDocument()
{
    // The callback may delete this object during the call, so no member may be touched afterwards.
    unsafeReleaseDocument([this] { delete this; });
}

void TestDocument::setDocumentModified(bool modified)
{
    // On a read-only document both setting and clearing the flag are ignored.
    if (isReadOnly())
        return;
    noteDocumentModified(modified);
    _modified = modified;
}

VXChartList* TestDocument::linkedCharts(std::string const&, std::string const&)
{
    return charts();
}

void TestDocument::documentClosing()
{
    ++closingCount;
    VXDocumentBase::documentClosing();
}

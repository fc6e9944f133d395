/*
 * Carries the behaviour that all documents share: the tree links, the list of views, the count of
 * opens, the record of whose changes are unsaved, and the edits of linked-chart lists. A close
 * goes through unsafeReleaseDocument, which at the last reference saves and announces through
 * documentClosing, then destroys the document, and in either case passes one release on to the
 * parent. Marks of whose change it is travel in a thread-local value that noteDocumentModified
 * reads while setDocumentModified runs. Lookups a document cannot answer itself, such as units,
 * climb the parents and end at the home document.
 */
#include "workout/VXDocumentBase.h"

#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXClass.h"
#include "runtime/VXHints.h"
#include "runtime/VXLock.h"
#include "runtime/VXMutex.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXChartListLock.h"
#include "workout/VXRangeItemBase.h"
#include "workout/VXSaveTelling.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <utility>

namespace {

// Shared by all documents and null until setViewHandlers runs. Users load the pointer once into a
// local, so the null test and the call see the same value.
std::atomic<VXDocumentBase::ViewUpdate> viewUpdate{nullptr};
std::atomic<VXDocumentBase::ViewDeleter> viewDeleter{nullptr};

} // namespace

VX_BEGIN_ACTIONMAP(VXDocumentBase, VXActionTarget)
VX_END_ACTIONMAP()

VXDocumentBase::VXDocumentBase()
{
    // The cast leaves null when the registry gives no VXMutex; the delete in the destructor
    // accepts that.
    _updateMutex = dynamic_cast<VXMutex*>(VXClass::createObject("BVMutex"));
}

VXDocumentBase::~VXDocumentBase()
{
    // A child leaves the tree before it is closed, so that its close never reaches back into this
    // half-destroyed document: no second close of it, and no call of an operation whose class part
    // is already gone.
    while (!_children.empty()) {
        VXDocumentBase* child = _children.front();
        // Drops every entry of the child, so one added twice does not come to the front again
        // after it is deleted.
        std::erase(_children, child);
        child->_parent = nullptr;
        // Release every reference the child holds. The release that finds one reference or none
        // deletes the child, or hands it to the main thread; it is not touched after that.
        for (;;) {
            // Read before the close, because the child may be gone after it. With three
            // references, before is 3, 2 and 1; at 1 the test ends the loop without touching the
            // child. A close that does not lower the count ends it too, instead of repeating
            // forever.
            unsigned int const before = child->_referenceCount;
            child->unsafeCloseDocument();
            if (before <= 1 || child->_referenceCount >= before)
                break;
        }
    }
    if (_parent) {
        // Also clears _parent, but only if the parent lists this document; the assignment below
        // covers the other case.
        _parent->removeChildDocument(this);
        _parent = nullptr;
    }
    ViewDeleter const deleter = viewDeleter.load();
    while (!_views.empty()) {
        VXRootWidget* widget = _views.front();
        // Leaves the list before the deletion, so the loop advances even without a deleter, and a
        // removeWidget call made by the dying widget finds nothing to remove.
        removeWidget(widget);
        if (deleter)
            deleter(widget);
    }
    delete _updateMutex;
    _updateMutex = nullptr;
}

void VXDocumentBase::setViewHandlers(ViewUpdate update, ViewDeleter deleter)
{
    viewUpdate = update;
    viewDeleter = deleter;
}

// --- Virtual operations with a base behaviour ---

void VXDocumentBase::unsafeUpdateFromChildDocument(VXDocumentBase* child)
{
    if (!child || child->_parent != this)
        return;
    // Each ancestor is given the document directly below it, not the one that changed: a workout's
    // update handed to its athlete document reaches the home document with the athlete document as
    // the child.
    VXDocumentBase* current = this;
    VXDocumentBase* ancestor = _parent;
    while (ancestor) {
        ancestor->unsafeUpdateFromChildDocument(current);
        current = ancestor;
        ancestor = ancestor->_parent;
    }
}

VXChartDocument* VXDocumentBase::newChartDocument()
{
    return nullptr;
}

std::string VXDocumentBase::documentLevel() const
{
    return "invaliddocument";
}

void VXDocumentBase::safeCloseDocument()
{
    VXDocumentHost* app = theDocumentHost();
    VXLock lock("close " + absolutePath(), app->documentMutex());
    // Another thread may have closed the document while this one waited for the mutex, so the host
    // is asked again under it. The lock holds the host's mutex, not a part of this document, and
    // can be released after the deletion.
    if (app->unsafeIsValidDocument(this))
        unsafeCloseDocument();
}

VXChartList* VXDocumentBase::linkedCharts(std::string const&, std::string const&)
{
    return nullptr;
}

void VXDocumentBase::clearDocument() {}

namespace {

// A depth, not a flag, because closes nest: releasing the parent can close it too on the same
// thread. When an inner scope takes the depth from 2 to 1, the outer close still counts.
thread_local unsigned int closingDepth = 0;

} // namespace

VXDocumentBase::ClosingScope::ClosingScope()
{
    ++closingDepth;
}

VXDocumentBase::ClosingScope::~ClosingScope()
{
    --closingDepth;
}

bool VXDocumentBase::closingOnThisThread()
{
    return closingDepth > 0;
}

void VXDocumentBase::documentClosing()
{
    ClosingScope const closing;
    VXDocumentHost* app = theDocumentHost();
    // A failed save does not stop the close. The document's own hook runs first, then the telling;
    // window settings share the hook of the program's changes, as only Person takes the other
    // branch.
    if (documentModified()) {
        std::string error;
        if (!saveDocument(error)) {
            app->log("[DOCUMENT] Saving %s while closing failed: %s", absolutePath().c_str(), error.c_str());
            VXSaveTelling::Failed const failed = VXSaveTelling::of(*this, error);
            if (failed.whose == Whose::Person)
                personsChangesLost(error);
            else
                programChangesLeftUnsaved(error);
            VXSaveTelling::tell(failed, true);
        }
    }
    // Sent whether or not the save succeeded, while the document is still whole and its views can
    // read it.
    app->onUpdateWidgets(HINT_DOCUMENTCLOSING, this);
}

void VXDocumentBase::programChangesLeftUnsaved(std::string const&) {}

void VXDocumentBase::personsChangesLost(std::string const&) {}

namespace {

// Set while the program marks a document on this thread: the platform's setDocumentModified then
// notes the change as that kind rather than as the person's.
thread_local VXDocumentBase::Whose markingAs = VXDocumentBase::Whose::Person;

// Restores the earlier value instead of Person, so marks can nest. As the value is per thread, an
// edit made meanwhile on another thread still counts as the person's.
class MarkingAs {
public:
    explicit MarkingAs(VXDocumentBase::Whose whose) : _before(std::exchange(markingAs, whose)) {}
    ~MarkingAs() { markingAs = _before; }
    MarkingAs(MarkingAs const&) = delete;
    MarkingAs& operator=(MarkingAs const&) = delete;

private:
    VXDocumentBase::Whose _before;
};

} // namespace

void VXDocumentBase::raiseWhose(Whose whose)
{
    int const wanted = static_cast<int>(whose);
    int seen = _whose.load();
    // A failed exchange reloads seen, and the test then decides anew. If Program (1) is wanted and
    // another thread stores Person (3) first, seen becomes 3 and the loop ends with 3 kept.
    while (seen < wanted && !_whose.compare_exchange_weak(seen, wanted)) {
    }
}

VXDocumentBase::Whose VXDocumentBase::whoseChanges() const
{
    // The order matters: an unmodified document has no owner whatever mark remains, and a cache is
    // the program's even if an unmarked change raised it to Person.
    if (!documentModified())
        return Whose::Nobody;
    if (holdsOnlyWhatTheProgramMakes())
        return Whose::Program;
    int const whose = _whose.load();
    return whose == static_cast<int>(Whose::Nobody) ? Whose::Person : static_cast<Whose>(whose);
}

void VXDocumentBase::noteDocumentModified(bool modified)
{
    // Must run on the thread that made the change, since markingAs is thread-local. Setting only
    // raises the mark; clearing is the one way down.
    if (modified)
        raiseWhose(markingAs);
    else
        _whose.store(static_cast<int>(Whose::Nobody));
}

void VXDocumentBase::setModifiedByProgram()
{
    // Works only if setDocumentModified reaches noteDocumentModified before it returns: the mark
    // ends with this scope.
    MarkingAs const marking(Whose::Program);
    setDocumentModified(true);
}

void VXDocumentBase::setModifiedByWindowSettings()
{
    MarkingAs const marking(Whose::WindowSettings);
    setDocumentModified(true);
}

void VXDocumentBase::postOpenDocument() {}

std::string VXDocumentBase::keyForView() const
{
    return std::string();
}

VXDocumentBase* VXDocumentBase::parentDocument() const
{
    return _parent;
}

void VXDocumentBase::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    if (!theDocumentHost()->isMainThread())
        return;
    ViewUpdate const update = viewUpdate.load();
    if (!update)
        return;
    // A view may leave the list while it handles the update.
    std::vector<VXRootWidget*> const views = _views;
    for (VXRootWidget* widget : views)
        update(widget, hints, extra);
}

void VXDocumentBase::postUpdateWidgets(unsigned int hints, VXObject* extra)
{
    theDocumentHost()->postUpdateWidgets(this, hints, extra);
}

void VXDocumentBase::safeUpdateFromChildDocument(VXDocumentBase*) {}

VXUnits const* VXDocumentBase::unitsForVariable(std::string const& name) const
{
    // The call is virtual, so the nearest ancestor that overrides it answers.
    if (_parent)
        return _parent->unitsForVariable(name);
    // A document without a parent finds its units in the data store's table.
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    // Without the comparison the home document, which has no parent, would ask itself without end.
    // The fallback is the address of nullUnits, so this version itself adds no null result.
    if (home && home != static_cast<VXDocumentBase const*>(this))
        return home->unitsForVariable(name);
    return &nullUnits;
}

VXUnits const* VXDocumentBase::unitsWithTag(std::string const& tag)
{
    // Takes the same route as unitsForVariable, with the same guard for the home document.
    if (_parent)
        return _parent->unitsWithTag(tag);
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (home && home != static_cast<VXDocumentBase*>(this))
        return home->unitsWithTag(tag);
    return &nullUnits;
}

VXRangeItemBase* VXDocumentBase::findRangeByTag(std::string const&)
{
    return nullptr;
}

VXRangeItemBase const* VXDocumentBase::findRangeByTag(std::string const&) const
{
    return nullptr;
}

VXRangeItemBase* VXDocumentBase::transientRange()
{
    return nullptr;
}

VXRangeItemBase const* VXDocumentBase::transientRange() const
{
    return nullptr;
}

void VXDocumentBase::setTransientRange(double, double) {}

VXDataFrame* VXDocumentBase::query(VXThread*, VXRangeItemBase const*, VXTagSet const&, std::string const&)
{
    return nullptr;
}

VXRangeItemBase* VXDocumentBase::copyRangeByTag(std::string const& tag) const
{
    VXRangeItemBase const* range = findRangeByTag(tag);
    return range ? range->clone() : nullptr;
}

VXAthleteDocument* VXDocumentBase::asAthleteDocument()
{
    return nullptr;
}

VXAthleteDocument const* VXDocumentBase::asAthleteDocument() const
{
    return nullptr;
}

double VXDocumentBase::athleteValueOnDate(std::string const&, VXDate const&, bool) const
{
    // Stands for no value. It is a finite number that arithmetic accepts, so callers must test for
    // it.
    return DBL_MAX;
}

std::string VXDocumentBase::athleteGivenName() const
{
    return std::string();
}

std::string VXDocumentBase::athleteFamilyName() const
{
    return std::string();
}

std::string VXDocumentBase::athleteDisplayName() const
{
    return std::string();
}

std::string VXDocumentBase::athleteFolderName() const
{
    return std::string();
}

std::string VXDocumentBase::athleteServiceUserName() const
{
    return std::string();
}

bool VXDocumentBase::serviceUserIdForUserName(std::string const&, int&) const
{
    return false;
}

// --- Opens and closes ---

unsigned int VXDocumentBase::incrementReference()
{
    return ++_referenceCount;
}

unsigned int VXDocumentBase::decrementReference()
{
    // Stops at 0, where the unsigned count would otherwise wrap to its largest value. A document
    // never counted as opened is thus closed by its first release.
    if (_referenceCount > 0)
        --_referenceCount;
    return _referenceCount;
}

void VXDocumentBase::unsafeReleaseDocument(std::function<void()> const& destroy)
{
    // Kept before destroy, which deletes this object. The parent loses one reference at every
    // release, not just the last: a child opened twice releases it twice. A parent being destroyed
    // clears the child's link first, so nothing comes back to it.
    VXDocumentBase* const formerParent = _parent;
    if (decrementReference() == 0) {
        documentClosing();
        destroy();
    }
    if (formerParent)
        formerParent->unsafeCloseDocument();
}

// --- Views ---

void VXDocumentBase::addWidget(VXRootWidget* widget)
{
    _views.push_back(widget);
}

void VXDocumentBase::removeWidget(VXRootWidget* widget)
{
    std::erase(_views, widget);
}

bool VXDocumentBase::hasWidget(VXRootWidget* widget) const
{
    return std::find(_views.begin(), _views.end(), widget) != _views.end();
}

// --- Tree ---

void VXDocumentBase::addChildDocument(VXDocumentBase* child)
{
    // Takes no reference and does not remove the child from a former parent's list; the caller
    // does both where needed.
    _children.push_back(child);
    child->_parent = this;
}

void VXDocumentBase::removeChildDocument(VXDocumentBase* child)
{
    auto const it = std::find(_children.begin(), _children.end(), child);
    // A document that is not a child here keeps its link to its real parent.
    if (it == _children.end())
        return;
    _children.erase(it);
    child->_parent = nullptr;
}

bool VXDocumentBase::hasChildDocument(VXDocumentBase* child) const
{
    return std::find(_children.begin(), _children.end(), child) != _children.end();
}

VXDocumentBase* VXDocumentBase::findChildDocument(std::string const& path) const
{
    VXDocumentHost* app = theDocumentHost();
    // Looks at direct children only, and leaves it to the host to decide when two paths are equal.
    for (VXDocumentBase* child : _children) {
        if (app->comparePaths(child->absolutePath(), path) == 0)
            return child;
    }
    return nullptr;
}

std::string VXDocumentBase::absoluteDirectory() const
{
    return theDocumentHost()->removeLastPathComponent(absolutePath());
}

std::string VXDocumentBase::relativePath() const
{
    VXDocumentHost* app = theDocumentHost();
    std::string folder;
    if (_parent)
        folder = app->removeLastPathComponent(_parent->absolutePath());
    else
        folder = VXSettingsDocument::currentDataDirectory();
    return app->removeDirectoryFromPath(absolutePath(), folder);
}

// --- Linked charts ---

namespace {

// Used for every comparison of list entries, so adding, finding and unlinking agree on what the
// same chart is.
bool sameChart(std::string const& a, std::string const& b)
{
    return theDocumentHost()->comparePaths(a, b) == 0;
}

bool listsChart(VXChartList const& list, std::string const& chart)
{
    return std::any_of(list.begin(), list.end(), [&chart](std::string const& entry) { return sameChart(entry, chart); });
}

} // namespace

VXChartList VXDocumentBase::linkedChartsCopy(std::string const& level, std::string const& sport)
{
    VXChartList* list = linkedCharts(level, sport);
    if (!list)
        return {};
    // Taken after linkedCharts returns, since that is virtual and nothing else may be locked under
    // this one. The returned copy is built before the guard lets go.
    VXChartListLock guard;
    return *list;
}

void VXDocumentBase::setChartOrder(std::string const& level, std::string const& sport, VXChartList const& order)
{
    VXChartList* list = linkedCharts(level, sport);
    // Given its own list, there is nothing to copy.
    if (!list || list == &order)
        return;
    VXChartListLock guard;
    *list = order;
}

void VXDocumentBase::addChart(std::string const& level, std::string const& sport, std::string const& chart,
                              std::string const& after)
{
    VXChartList* list = linkedCharts(level, sport);
    if (!list)
        return;
    VXChartListLock guard;
    // Check and insertion share one hold of the lock, so two threads cannot both add the chart. A
    // chart already listed keeps its place, whatever after says.
    if (listsChart(*list, chart))
        return;
    if (!after.empty()) {
        auto const it = std::find_if(list->begin(), list->end(),
                                     [&after](std::string const& entry) { return sameChart(entry, after); });
        if (it != list->end()) {
            // Inserts behind the match: b after a turns (a, c) into (a, b, c). An empty or
            // unlisted after falls through to the end of the list.
            list->insert(std::next(it), chart);
            return;
        }
    }
    list->push_back(chart);
}

bool VXDocumentBase::isChartLinked(std::string const& level, std::string const& sport, std::string const& chart)
{
    VXChartList* list = linkedCharts(level, sport);
    if (!list)
        return false;
    VXChartListLock guard;
    return listsChart(*list, chart);
}

void VXDocumentBase::unlinkChart(std::string const& level, std::string const& sport, std::string const& chart)
{
    if (VXChartList* list = linkedCharts(level, sport)) {
        // Ends with this block, before the save: saving copies the list under the same lock, and
        // its mutex cannot be taken twice by one thread.
        VXChartListLock guard;
        list->remove_if([&chart](std::string const& entry) { return sameChart(entry, chart); });
    }
    setDocumentModified(true);
    std::string error;
    saveDocument(error);
}

void VXDocumentBase::clearTransientRange()
{
    // DBL_MAX in both places stands for no range, so overrides of setTransientRange have to
    // recognise it.
    setTransientRange(DBL_MAX, DBL_MAX);
}

namespace {

thread_local bool savingNotingCause = false;

} // namespace

bool VXDocumentBase::callerTellsOfFailure()
{
    return savingNotingCause;
}

bool VXDocumentBase::saveDocumentNotingCause(std::string& error, int& cause)
{
    // A save that fails before its write must not give the cause of an earlier one.
    _writeFailure.store(0);
    // The earlier value is put back afterwards, so a nested call does not end the flag for the
    // outer one.
    bool const outer = std::exchange(savingNotingCause, true);
    bool const saved = saveDocument(error);
    savingNotingCause = outer;
    // The file's writer stores the cause through setWriteFailure during the save, perhaps from
    // another thread. A successful save gives 0 whatever was stored.
    cause = saved ? 0 : _writeFailure.load();
    return saved;
}

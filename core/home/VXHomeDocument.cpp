/*
 * Keeps a data store's settings, units, accounts, devices and widget states, and decides when the
 * document needs recalculating. Construction and destruction both run clearDocument, which empties
 * the athlete list, accounts and devices, restores default settings and asks for an update.
 * updateDocument then brings the athlete cache into step, stamps the calculation version and
 * notifies the widgets. Accounts and widget states sit behind separate mutexes, each held just for
 * the map access or copy.
 */
#include "home/VXHomeDocument.h"

#include "home/VXAthleteCacheItem.h"
#include "home/VXAthleteCacheMutex.h"
#include "runtime/VXHints.h"
#include "runtime/VXMutex.h"
#include "vocabulary/VXAllUnits.h"
#include "vocabulary/VXDateUnits.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

namespace {

constexpr unsigned int defaultWeekStart = 1; // Monday

unsigned int homeWeekStart()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    // Without a home document the date units keep their own default.
    return home ? home->dayOfWeekStart() : 7u;
}

} // namespace

VX_BEGIN_ACTIONMAP(VXHomeDocument, VXDocumentBase)
VX_END_ACTIONMAP()

VXHomeDocument::VXHomeDocument()
    : _quenlorFrequency("hourlysync"),
      _athleteCacheMutex(std::make_unique<VXAthleteCacheMutex>()),
      _allUnits(std::make_unique<VXAllUnits>())
{
    // The source is a free function that looks up the current home document on each call, so it
    // holds no pointer to this object.
    VXDateUnits::setWeekStartSource(&homeWeekStart);
    // Runs last because it uses the members initialised above. The explicit class name shows that
    // no derived override takes part during construction.
    VXHomeDocument::clearDocument();
}

VXHomeDocument::~VXHomeDocument()
{
    VXHomeDocument::clearDocument();
    VXDocumentHost* app = theDocumentHost();
    // Unregisters only itself: if the application already points to another home document, that
    // one stays in place.
    if (app && app->homeDocument() == this)
        app->setHomeDocument(nullptr);
}

std::string VXHomeDocument::defaultExtension()
{
    return "zyl4home";
}

std::string VXHomeDocument::homeFileName()
{
    return "ZYL4.zyl4home";
}

// --- Document ---

bool VXHomeDocument::needsUpdateDocument()
{
    // Any difference in version counts, not just an older one.
    return _calculationVersion != currentCalculationVersion || _needsUpdate;
}

std::string VXHomeDocument::documentLevel() const
{
    return xHOMEDOCUMENT;
}

std::string VXHomeDocument::documentTitle() const
{
    return translate("Home");
}

void VXHomeDocument::clearDocument()
{
    VXDocumentBase::clearDocument();
    deleteAthletes();
    // This setter locks _accountsMutex itself, so it must stay outside the guarded block below;
    // the mutex is not recursive.
    setLastSyncAttempt(VXDateTime());
    _defaultUnitsSystem = UnitsMetric;
    initializeUnits();
    _dayOfWeekStart = defaultWeekStart;
    _quenlorFrequency = "hourlysync";
    VXDocumentHost* app = theDocumentHost();
    _createdByBuild = app ? app->applicationVersion() : std::string();
    _savedByBuild = _createdByBuild;
    {
        std::lock_guard<std::mutex> guard(_accountsMutex);
        _accounts.clear();
    }
    // Zero differs from currentCalculationVersion, so the next updateDocument stamps the version
    // and notifies the widgets even if the athlete cache did not change.
    _calculationVersion = 0;
    _devices.clear();
    _needsUpdate = true;
}

void VXHomeDocument::postOpenDocument()
{
    initializeUnits();
}

void VXHomeDocument::updateDocument()
{
    bool const changed = updateAthleteCache();
    // A stale version is enough by itself: with 13 stored and 14 current, the document is marked
    // modified though no athlete changed.
    if (changed || _calculationVersion != currentCalculationVersion) {
        _calculationVersion = currentCalculationVersion;
        setModifiedByProgram();
        if (VXDocumentHost* app = theDocumentHost()) {
            // Widgets are updated directly only on the main thread; other threads post the same
            // hint instead.
            if (app->isMainThread())
                app->onUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
            else
                app->postUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
        }
    }
    _needsUpdate = false;
}

void VXHomeDocument::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXDocumentHost* app = theDocumentHost();
    // Deferred item refreshes run before the base class passes the hints on, so they come ahead of
    // its handling.
    if (app && app->isMainThread())
        runDeferredRefreshes();
    VXDocumentBase::onUpdateWidgets(hints, extra);
}

bool VXHomeDocument::serviceUserIdForUserName(std::string const& userName, int& userId) const
{
    VXQuenlorAccount account;
    // On a miss userId is left untouched, so callers must check the result before using it.
    if (!quenlorAccountForUserName(userName, account))
        return false;
    userId = account.userId();
    return true;
}

// --- Settings of the data store ---

std::string VXHomeDocument::quenlorFrequency() const
{
    return _quenlorFrequency;
}

void VXHomeDocument::setQuenlorFrequency(std::string const& frequency)
{
    _quenlorFrequency = frequency;
}

void VXHomeDocument::setDayOfWeekStart(unsigned int day)
{
    // Days 0 to 6 are kept; 7, for example, becomes 1.
    _dayOfWeekStart = day <= 6 ? day : defaultWeekStart;
}

// --- Units ---

UnitsSystem VXHomeDocument::defaultUnitsSystem() const
{
    return static_cast<UnitsSystem>(_defaultUnitsSystem.load());
}

void VXHomeDocument::setDefaultUnitsSystem(UnitsSystem system)
{
    _defaultUnitsSystem = static_cast<unsigned int>(system);
    // Must follow the assignment, since the table is rebuilt for the units system now stored.
    initializeUnits();
}

VXUnits const* VXHomeDocument::unitsForVariable(std::string const& name) const
{
    if (name.empty())
        return &nullUnits;
    // A shared lock lets several lookups run together while keeping them apart from a thread
    // replacing the table.
    std::shared_lock<std::shared_mutex> guard(_unitsMutex);
    return _unitsByVariable.unitsForVariable(name);
}

VXUnits const* VXHomeDocument::unitsWithTag(std::string const& tag)
{
    return _allUnits->unitsWithTag(tag);
}

VXUnits const* VXHomeDocument::unitsWithName(std::string const& name)
{
    return _allUnits->unitsWithName(name);
}

std::vector<std::pair<std::string, VXUnits const*>> VXHomeDocument::allUnits() const
{
    return _allUnits->allUnits();
}

// --- Accounts and sync time ---

void VXHomeDocument::setQuenlorAccount(VXQuenlorAccount const& account)
{
    std::lock_guard<std::mutex> guard(_accountsMutex);
    _accounts[account.userName()] = account;
}

bool VXHomeDocument::quenlorAccountForUserName(std::string const& userName, VXQuenlorAccount& account) const
{
    std::lock_guard<std::mutex> guard(_accountsMutex);
    auto const it = _accounts.find(userName);
    if (it == _accounts.end())
        return false;
    account = it->second;
    return true;
}

VXHomeDocument::AccountMap VXHomeDocument::accounts() const
{
    std::lock_guard<std::mutex> guard(_accountsMutex);
    return _accounts;
}

void VXHomeDocument::forEachAccount(std::function<void(VXQuenlorAccount const&)> const& visit) const
{
    // The visitor works on a copy, so it may store accounts back without a deadlock.
    for (auto const& [name, account] : accounts())
        visit(account);
}

VXDateTime VXHomeDocument::lastSyncAttempt() const
{
    std::lock_guard<std::mutex> guard(_accountsMutex);
    return _lastSyncAttempt;
}

void VXHomeDocument::setLastSyncAttempt(VXDateTime const& time)
{
    std::lock_guard<std::mutex> guard(_accountsMutex);
    _lastSyncAttempt = time;
}

std::string VXHomeDocument::zyl3ToQl(std::string const& name) const
{
    // Uses find, so asking for an unknown name adds no entry.
    auto const it = _zyl3Names.find(name);
    return it == _zyl3Names.end() ? std::string() : it->second;
}

void VXHomeDocument::setZyl3Name(std::string const& name, std::string const& linkedName)
{
    _zyl3Names[name] = linkedName;
}

// --- Devices ---

void VXHomeDocument::addDevice(VXDevice const& device)
{
    // A linear search; the first match ends the call and the listed record is kept unchanged.
    for (VXDevice const& known : _devices)
        if (known.sameDevice(device))
            return;
    _devices.push_back(device);
}

std::vector<VXDevice> VXHomeDocument::devices() const
{
    return _devices;
}

// --- Widget states ---

VXStringPairs& VXHomeDocument::widgetState(std::string const& key)
{
    // The lock covers the lookup or insertion only. Map entries do not move when others are added,
    // which keeps the returned reference valid after the lock is released.
    std::lock_guard<std::mutex> guard(_statesMutex);
    return _widgetStates[key];
}

VXStringPairs VXHomeDocument::widgetStateCopy(std::string const& key) const
{
    std::lock_guard<std::mutex> guard(_statesMutex);
    auto const it = _widgetStates.find(key);
    // The result is copied before the guard is released, so setWidgetState cannot change it
    // halfway.
    return it == _widgetStates.end() ? VXStringPairs() : it->second;
}

void VXHomeDocument::setWidgetState(std::string const& key, VXStringPairs const& state)
{
    std::lock_guard<std::mutex> guard(_statesMutex);
    // Assigns into an existing entry, so a reference obtained earlier from widgetState sees the
    // new contents.
    _widgetStates[key] = state;
}

/*
 * Shows an opened document through one of four lists, chosen by document type and explorer mode,
 * under a filter combo and, for an athlete with several sports, a sport filter. exploreDocument()
 * swaps the document and has the filters rebuilt; updateListX() feeds the matching list and
 * restores its stored selection. Update hints arrive in onUpdateWidgets(), which defers the lists
 * while it works. Pinned tags go along with the filter to the athlete and workout lists.
 */
#include "explorer/VXExplorerWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "explorer/VXAthleteListWidget.h"
#include "explorer/VXAthleteRangeListWidget.h"
#include "explorer/VXSportFilterWidget.h"
#include "explorer/VXWorkoutListWidget.h"
#include "explorer/VXWorkoutRangeListWidget.h"
#include "home/VXHomeDocument.h"
#include "home/VXSettingsDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "ui/VXComboWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXContent.h"
#include "widgets/VXFont.h"
#include "workout/VXWorkoutDocument.h"

#include <vector>

namespace {

struct SportButton {
    std::string const& sport;
    char const* resource;
};

// Table order is the order in which the filter's buttons are added. A sport in use that is not in
// this table gets no button.
SportButton const sportButtons[] = {
    {sportROADBIKE, "BikePos.pdf"},     {sportMOUNTAINBIKE, "MountainBikePos.pdf"},
    {sportRUN, "RunPos.pdf"},           {sportWALK, "WalkPos.pdf"},
    {sportSWIM, "SwimPos.pdf"},         {sportROW, "RowPos.pdf"},
    {sportXCSKI, "SkiPos.pdf"},         {sportSTRENGTH, "StrengthPos.pdf"},
    {sportDAYOFF, "DayOffPos.pdf"},     {sportOTHER, "OtherPos.pdf"},
};

} // namespace

// A set of "a" and "b" gives "a|b", which splitString takes apart again. The flag, rather than a
// test for empty text, keeps the separator after a first item that is itself empty.
std::string joinSeparated(VXTagSet const& items)
{
    std::string joined;
    bool first = true;
    for (std::string const& item : items) {
        if (!first)
            joined += "|";
        joined += item;
        first = false;
    }
    return joined;
}

// Senders are matched by tag, so a list's tag, such as "athleterangelist", must stay the same here
// and in its constructor.
VX_BEGIN_ACTIONMAP(VXExplorerWidget, VXCustomWidget)
VX_ACTION(wFILTER, mCOMPLETED, onFilterCompleted)
VX_ACTION(wSPORTFILTER, mCHANGED, onSportFilterChanged)
VX_ACTION("athletelist", mDOUBLECLICKED, onAthleteDoubleclicked)
VX_ACTION("athletelist", mCHANGED, onAthleteSelected)
VX_ACTION("workoutlist", mCHANGED, onWorkoutSelected)
VX_ACTION("athleterangelist", mCHANGED, onAthleteRangeSelected)
VX_ACTION("athleterangelist", mDOUBLECLICKED, onAthleteRangeDoubleclicked)
VX_ACTION("workoutrangelist", mCHANGED, onWorkoutRangeSelected)
VX_ACTION("workoutrangelist", mDOUBLECLICKED, onWorkoutRangeDoubleclicked)
VX_END_ACTIONMAP()

VXExplorerWidget::VXExplorerWidget(std::string const& tag, bool filterExplorer, VXCustomWidget* parent)
    : VXCustomWidget("BVNativeCustomWidget", parent), _filterExplorer(filterExplorer)
{
    setTag(tag);
    setContent(new VXContent(nullptr));
    _athleteList = new VXAthleteListWidget(this);
    _athleteRangeList = new VXAthleteRangeListWidget(this);
    _workoutList = new VXWorkoutListWidget(this);
    _workoutRangeList = new VXWorkoutRangeListWidget(this);
    _filterCombo = new VXComboWidget(this);
    _filterCombo->setTag(wFILTER);
    VXExplorerWidget::onUpdateColors();
}

VXExplorerWidget::~VXExplorerWidget()
{
    if (VXDocumentHost* app = theDocumentHost())
        app->cancelTimer(mCOMPLETETIMER, nullptr);
    if (_document)
        _document->safeCloseDocument();
    _document = nullptr;
}

bool VXExplorerWidget::exploreDocument(std::string const& path)
{
    if (_document && _document->absolutePath() == path)
        return true;
    // The new document is opened before the old one is closed, so a failed open leaves the
    // explorer as it was. An empty path opens nothing and just closes the current document.
    VXDocumentBase* opened = nullptr;
    if (!path.empty()) {
        std::string error;
        opened = theDocumentHost()->safeOpenDocument(path, error);
        if (!opened)
            return false;
    }
    if (_document)
        _document->safeCloseDocument();
    _document = opened;
    _announcedRanges.reset();
    // A list may keep a raw pointer to the closed document, as VXAthleteRangeListWidget does;
    // clearing drops it before anything rebuilds from it.
    _athleteList->clear();
    _workoutList->clear();
    _athleteRangeList->clear();
    _workoutRangeList->clear();
    updateExplorer();
    return true;
}

// Hidden lists are included, since layout and colour changes can rebuild them too. Calls with true
// and false must pair up.
void VXExplorerWidget::setDeferUpdate(bool defer)
{
    _athleteList->setDeferUpdate(defer);
    _athleteRangeList->setDeferUpdate(defer);
    _workoutList->setDeferUpdate(defer);
    _workoutRangeList->setDeferUpdate(defer);
}

void VXExplorerWidget::updateExplorer()
{
    rebuildSportFilter(false);
    updateFilter();
}

namespace {

// The sports a filter offers for the sports in use: none for one sport or none.
VXTagSet sportsToOffer(VXTagSet const& inUse)
{
    VXTagSet offered;
    if (inUse.size() > 1)
        for (SportButton const& button : sportButtons)
            if (inUse.count(button.sport))
                offered.insert(button.sport);
    return offered;
}

} // namespace

// Compares the buttons shown with those the document now calls for. A missing filter counts as
// offering nothing, which matches an athlete with one sport.
bool VXExplorerWidget::sportFilterOutOfStep() const
{
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_document);
    if (!_filterExplorer || !athlete || athlete->documentLevel() != xATHLETELEVEL)
        return false;
    VXTagSet offered;
    if (_sportFilter)
        _sportFilter->offered(offered);
    return offered != sportsToOffer(athlete->sportTypesInUse());
}

// With followingSports the present choice is carried over to the new set of buttons; without it
// the choice stored for this athlete is loaded. No filter is left when the document is not at
// athlete level or gives no choice of sports.
void VXExplorerWidget::rebuildSportFilter(bool followingSports)
{
    VXDocumentHost* app = theDocumentHost();
    // What the filter offered and chose, for a filter that follows the sports; without a filter
    // every sport was shown.
    VXTagSet offeredBefore, chosenBefore;
    if (_sportFilter) {
        _sportFilter->offered(offeredBefore);
        _sportFilter->selection(chosenBefore);
        // A sport click may have scheduled the completion timer on the filter itself.
        app->cancelTimer(mCOMPLETETIMER, _sportFilter);
        delete _sportFilter;
        _sportFilter = nullptr;
    }
    bool const everySportBefore = chosenBefore == offeredBefore;
    auto* athlete = dynamic_cast<VXAthleteDocument*>(_document);
    if (!_filterExplorer || !athlete || athlete->documentLevel() != xATHLETELEVEL)
        return;
    VXTagSet const inUse = athlete->sportTypesInUse();
    VXTagSet const offered = sportsToOffer(inUse);
    if (offered.empty())
        return;
    VXHomeDocument* home = app->homeDocument();
    std::string stored;
    bool const hasStored = home && home->widgetState("sportfilter").valueForKey(athlete->uniqueName(), stored);
    // A sport is on when it was chosen; an empty choice (none stored) is every sport.
    VXTagSet chosen;
    // A narrowed choice is kept and a new sport starts off: with run chosen out of run and swim,
    // adding walk leaves just run on. If every sport was on, the chosen set stays empty and the
    // new sport is on as well.
    bool const keepChoice = followingSports && !everySportBefore;
    if (keepChoice) {
        chosen = chosenBefore;
    } else if (hasStored && !followingSports) {
        std::vector<std::string> pieces;
        splitString(stored, '|', pieces);
        chosen.insert(pieces.begin(), pieces.end());
    }
    _sportFilter = new VXSportFilterWidget(this);
    _sportFilter->setTag(wSPORTFILTER);
    _sportFilter->addChoiceUsingResource("all", "CheckAll.png");
    for (SportButton const& button : sportButtons) {
        if (!offered.count(button.sport))
            continue;
        _sportFilter->addChoiceUsingResource(button.sport, button.resource);
        // An empty set turns every button on, except when it is a kept choice: then all sports had
        // been switched off.
        _sportFilter->select(button.sport, chosen.count(button.sport) > 0 || (!keepChoice && chosen.empty()));
    }
    // The stored choice names the sports that are on, so that the next start shows the same.
    if (followingSports && hasStored) {
        // Read back from the filter, so sports no longer offered drop out. Having a stored entry
        // implies that home is not null.
        VXTagSet on;
        _sportFilter->selection(on);
        home->widgetState("sportfilter")[athlete->uniqueName()] = joinSeparated(on);
    }
}

// The plain explorer lists a home document's athletes or an athlete's workouts; the filter
// explorer lists the ranges of an athlete or a workout. Selection comes last, after colours and
// layout, because placing a list rebuilds its rows.
void VXExplorerWidget::updateListX()
{
    VXDocumentHost* app = theDocumentHost();
    std::string filter = _filterCombo ? _filterCombo->text() : std::string();
    trim(filter);
    // An empty box filters by its placeholder, so that text must be one the list understands, as
    // listed() does "All Ranges".
    if (filter.empty() && _filterCombo)
        filter = _filterCombo->placeholderText();

    if (auto* home = dynamic_cast<VXHomeDocument*>(_document)) {
        if (!_filterExplorer) {
            _athleteList->updateList(home, filter, _pinnedTags);
            showList(_athleteList);
        }
    } else if (auto* athlete = dynamic_cast<VXAthleteDocument*>(_document)) {
        if (_filterExplorer) {
            VXTagSet chosen;
            sports(chosen);
            _athleteRangeList->updateList(athlete, filter, chosen);
            showList(_athleteRangeList);
        } else {
            _workoutList->updateList(athlete, filter, _pinnedTags);
            showList(_workoutList);
        }
    } else if (auto* workout = dynamic_cast<VXWorkoutDocument*>(_document)) {
        if (_filterExplorer) {
            _workoutRangeList->updateList(workout, filter);
            showList(_workoutRangeList);
        }
    }
    onUpdateColors();
    layout(false);

    VXHomeDocument* home = app->homeDocument();
    VXStringPairs const bag = home ? home->widgetStateCopy(tag()) : VXStringPairs();
    std::string stored;
    bool const hasStored = _document && bag.valueForKey(selectKey(), stored);
    if (_currentList && hasStored) {
        std::vector<std::string> pieces;
        splitString(stored, '|', pieces);
        VXTagSet tags(pieces.begin(), pieces.end());
        // joinSeparated() writes a single empty tag as empty text, so text without pieces stands
        // for that tag.
        if (pieces.empty())
            tags.insert(std::string());
        tags.insert(rTRANSIENT);
        // While deferred, selectByTags() stores the tags and returns true; setDeferUpdate() then
        // does its own fallback to the first row.
        if (!_currentList->selectByTags(tags))
            _currentList->selectRow(0, false);
        return;
    }
    VXSettingsDocument* settings = app->settingsDocument();
    // With nothing stored the first row is selected, except in safe mode, where no row is selected
    // here. Missing settings count as not safe mode.
    if (_currentList && !(settings && settings->safeMode())) {
        _currentList->selectRow(0, false);
        return;
    }
    action(tag(), mCHANGED, "");
}

void VXExplorerWidget::showList(VXExplorerListWidget* list)
{
    _currentList = list;
    _athleteList->setVisible(list == _athleteList);
    _athleteRangeList->setVisible(list == _athleteRangeList);
    _workoutList->setVisible(list == _workoutList);
    _workoutRangeList->setVisible(list == _workoutRangeList);
}

void VXExplorerWidget::sports(VXTagSet& chosen) const
{
    chosen.clear();
    if (_sportFilter)
        _sportFilter->selection(chosen);
    else if (auto* athlete = dynamic_cast<VXAthleteDocument*>(_document))
        chosen = athlete->sportTypesInUse();
}

unsigned int VXExplorerWidget::count() const
{
    return _currentList ? _currentList->rowCount() : 0;
}

int VXExplorerWidget::selection() const
{
    // The list's all-bits-set value for no selection turns into -1 here, the same as having no
    // list.
    return _currentList ? static_cast<int>(_currentList->selection()) : -1;
}

void VXExplorerWidget::selection(VXTagSet& tags) const
{
    tags.clear();
    if (_currentList)
        _currentList->selection(tags);
}

void VXExplorerWidget::selection(std::set<VXObject const*>& objects) const
{
    objects.clear();
    if (_currentList)
        _currentList->selection(objects);
}

bool VXExplorerWidget::selectByIndex(unsigned int index)
{
    _pinnedTags.clear();
    if (!_currentList)
        return false;
    bool const selected = _currentList->selectRow(index, false);
    // The pins are read back from the list, so they name rows it reports as selected, not merely
    // what was asked for.
    _currentList->selection(_pinnedTags);
    return selected;
}

bool VXExplorerWidget::selectByTags(VXTagSet const& tags)
{
    _pinnedTags.clear();
    if (!_currentList)
        return false;
    bool const selected = _currentList->selectByTags(tags);
    _currentList->selection(_pinnedTags);
    return selected;
}

void VXExplorerWidget::pinByTag(std::string const& tag)
{
    _pinnedTags.insert(tag);
}

// Sees to it that a change is followed by a completion. A child's mCHANGED starts a timer on it,
// the timer's message becomes an mCOMPLETED to that child, and an mCOMPLETED that arrives sooner
// cancels the timer. The return value is the base class's alone.
bool VXExplorerWidget::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    bool const result = VXWidgetBase::action(sender, message, extra);
    VXDocumentHost* app = theDocumentHost();
    if (message == mCHANGED) {
        if (VXWidgetBase* child = descendantWithTag(sender))
            app->scheduleTimer(mCOMPLETETIMER, child, 2.5f, false);
    } else if (message == mCOMPLETED) {
        app->cancelTimer(mCOMPLETETIMER, nullptr);
    } else if (message == mCOMPLETETIMER) {
        // Looked up again by tag, as the sport filter may have been replaced since the timer was
        // set.
        if (VXWidgetBase* child = descendantWithTag(sender))
            child->action(sender, mCOMPLETED, "");
    }
    return result;
}

void VXExplorerWidget::onUpdateWidgets(unsigned int hints, VXObject*)
{
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isMainThread())
        return;
    // List update, colours and layout can each ask for a rebuild; held back, they become one per
    // list. Every path below must reach the closing call.
    setDeferUpdate(true);
    // The first branch that fits wins, widest rebuild first. Range and transient hints on their
    // own count just for the filter explorer, whose lists show ranges.
    if (!_filterExplorer && (hints & HINT_ATHLETECHANGED)) {
        updateExplorer();
    } else if (sportFilterOutOfStep()) {
        // A workout of a sport new to the athlete (an import, a sync) counts in the totals.
        rebuildSportFilter(true);
        updateListX();
    } else if (hints & (HINT_UPDATECHARTS | HINT_UNITSCHANGED | HINT_DOCUMENTCHANGED))
        updateListX();
    else if (_filterExplorer && (hints & (HINT_RANGECHANGED | HINT_TRANSIENTSELECTION)))
        updateListX();
    setDeferUpdate(false);
}

void VXExplorerWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    VXDocumentHost* app = theDocumentHost();
    if (_filterCombo && app) {
        _filterCombo->setBackgroundColor(app->color(VXPlatform::ColorBarBackground));
        _filterCombo->setTextColor(app->color(VXPlatform::ColorText));
        _filterCombo->onUpdateColors();
        if (VXContent* root = content())
            root->setBackgroundColor(app->color(VXPlatform::ColorBarBackground), false);
    }
}

// Cuts strips off the top and gives the rest to all four lists, shown or hidden. With a line
// height of 20 and a height of 600, 20 go to the margin, 40 + 25 to the sport filter and 30 + 20
// to the combo, leaving 465.
void VXExplorerWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    VXFont const* standard = theDocumentHost()->font(100, false, false, false);
    float const lh = standard ? standard->lineHeight() : 0;
    float const aw = standard ? standard->averageWidth() : 0;
    VXRect r = layoutRect();
    auto cutTop = [&r](float height) {
        VXRect strip = r;
        strip.setHeight(height);
        r.subtractRect(strip);
    };
    cutTop(roundToFloat(lh, 0));
    auto placeTop = [&](VXWidgetBase* widget, float height, float below) {
        float const w = roundToFloat(r.width() - 4 * aw, 0);
        float const x = roundToFloat((r.width() - w) / 2, 0);
        widget->setExteriorRect(VXRect(r.x() + x, r.y(), w, height));
        cutTop(height + below);
    };
    if (_sportFilter) {
        float const h = roundToFloat(2 * lh, 0);
        placeTop(_sportFilter, h, 1.25f * lh);
    }
    if (_filterCombo) {
        float const h = roundToFloat(1.5f * lh, 0);
        placeTop(_filterCombo, h, lh);
    }
    _athleteList->setExteriorRect(r);
    _athleteRangeList->setExteriorRect(r);
    _workoutList->setExteriorRect(r);
    _workoutRangeList->setExteriorRect(r);
}

/*
 * Lists an athlete's workouts that pass the filter, latest first, and lays out their cards as
 * needed. An update first tries the filter as an expression, then walks the workout cache under
 * its lock, making a row per match and building one card per shape to find a common row height.
 * prepareCard later builds cards with that same width and height. Rows hold a path and a cache
 * index, not a cache pointer, because the cache can change once the lock is released. The list
 * owns its rows and icons.
 */
#include "explorer/VXWorkoutListWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "athlete/VXAthleteRangeItem.h"
#include "athlete/VXWorkoutCacheItem.h"
#include "data/VXDataFrame.h"
#include "data/VXVector.h"
#include "evaluators/VXAthleteExpressionParser.h"
#include "explorer/VXWorkoutListItem.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXClass.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"
#include "widgets/VXImage.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SportIcon {
    std::string const& sport;
    char const* resource;
};

SportIcon const sportIcons[] = {
    {sportROADBIKE, "BikeNeg.pdf"},   {sportMOUNTAINBIKE, "MountainBikeNeg.pdf"},
    {sportRUN, "RunNeg.pdf"},         {sportWALK, "WalkNeg.pdf"},
    {sportSWIM, "SwimNeg.pdf"},       {sportROW, "RowNeg.pdf"},
    {sportXCSKI, "SkiNeg.pdf"},       {sportOTHER, "OtherNeg.pdf"},
    {sportSTRENGTH, "StrengthNeg.pdf"}, {sportDAYOFF, "DayOffNeg.pdf"},
};

} // namespace

VXWorkoutListWidget::VXWorkoutListWidget(VXCustomWidget* parent) : VXExplorerItemList(parent, false)
{
    setTag("workoutlist");
    setEmptyMessage(translate("There are no workouts found. Select a different filter above."));
    setHeaderVisible(false);
    addColumn("column", ColumnTypeCustom, ColumnAlignLeft, "Workout", 20);
    for (SportIcon const& icon : sportIcons) {
        // An object of another type is deleted and null is stored for the sport, so users of the
        // map must check the image.
        VXObject* object = VXClass::createObject("BVImage");
        auto* image = dynamic_cast<VXImage*>(object);
        if (!image)
            delete object;
        _sportIcons[icon.sport] = image;
    }
    enableButton(xGRIDADDBUTTON, true);
    enableButton(xGRIDDELETEBUTTON, false);
    enableButton(xGRIDMENUBUTTON, false);
    VXWorkoutListWidget::onUpdateColors();
}

VXWorkoutListWidget::~VXWorkoutListWidget()
{
    for (VXWorkoutListItem* item : _items)
        delete item;
    _items.clear();
    for (auto& icon : _sportIcons)
        delete icon.second;
    _sportIcons.clear();
}

void VXWorkoutListWidget::onUpdateColors()
{
    VXExplorerListWidget::onUpdateColors();
    VXNativeGridWidget* peer = nativeWidget();
    // Without a native grid there is no text colour to follow, and the icons get the clear colour
    // until the next colour update.
    VXColor const tint = peer ? peer->textColor() : colorClear;
    for (SportIcon const& icon : sportIcons) {
        auto it = _sportIcons.find(icon.sport);
        if (it != _sportIcons.end() && it->second)
            it->second->setImageUsingResource(icon.resource, tint);
    }
}

// An unlisted sport falls back to the entry under xOTHER. The result can be null and stays owned
// by the list.
VXImage* VXWorkoutListWidget::iconForSportType(std::string const& sport) const
{
    auto it = _sportIcons.find(sport);
    if (it == _sportIcons.end())
        it = _sportIcons.find(xOTHER);
    return it == _sportIcons.end() ? nullptr : it->second;
}

void VXWorkoutListWidget::updateList(VXAthleteDocument* athlete, std::string const& filter, VXTagSet const& pinned)
{
    _document = athlete;
    _filterText = filter;
    _pinnedTags = pinned;
    updateList();
}

// Tests one workout against the filter, pins and expression matches of the last update. The caller
// holds the workout cache lock.
bool VXWorkoutListWidget::workoutMatchesFilter(VXWorkoutCacheItem const* workout) const
{
    std::unique_ptr<VXAthleteRangeItem> const range = _document ? _document->copyRangeByTitle(_filterText) : nullptr;
    return matches(workout, range.get());
}

// The tests run in order of precedence: a pinned workout passes whatever the filter, an empty
// filter passes everything, and a range title decides by date alone.
bool VXWorkoutListWidget::matches(VXWorkoutCacheItem const* workout, VXAthleteRangeItem const* range) const
{
    if (_pinnedTags.count(workout->relativePath()))
        return true;
    if (_filterText.empty())
        return true;
    if (range)
        return range->isInRange(workout->dateTime());
    // An empty set means that the text gave no usable expression or that it matched nothing; both
    // cases go on to the text search.
    if (!_expressionMatches.empty())
        return _expressionMatches.count(workout->relativePath()) != 0;
    VXDocumentHost* app = theDocumentHost();
    return app->findNoCase(workout->description(), _filterText) >= 0 ||
           app->findNoCase(workout->notes(), _filterText) >= 0 ||
           app->findNoCase(workout->workoutCode(), _filterText) >= 0 ||
           app->findNoCase(workout->workoutTitle(), _filterText) >= 0;
}

// Evaluates the filter over the athlete's whole range and collects the paths of the workouts for
// which it equals 1. A filter of x>1 becomes if((x>1)=1,filepath). Ordinary search text that
// yields an error or no strings leaves the set empty, and matches then searches the text fields.
void VXWorkoutListWidget::expressionPass()
{
    _expressionMatches.clear();
    if (_filterText.empty())
        return;
    // A copy: a sync moves the athlete's standard ranges on its own thread while this evaluates.
    std::unique_ptr<VXRangeItemBase> const all(_document->copyRangeByTag(rALL));
    if (!all)
        return;
    VXAthleteExpressionParser parser(nullptr);
    // The filter text is the pattern's argument only: it cannot change the pattern around it.
    std::string const expression = stringFormat("if((%s)=1,filepath)", _filterText.c_str());
    std::unique_ptr<VXDataFrame> result(
        parser.evaluate(expression, _document, all.get(), VXTagSet()));
    if (!result || !parser.error().empty())
        return;
    VXVector const* y = result->vectorByName("y");
    if (!y || !y->hasStrings())
        return;
    for (unsigned int i = 0; i < y->length(); ++i) {
        if (!y->isNA(i))
            _expressionMatches.insert(y->stringValue(i));
    }
}

void VXWorkoutListWidget::prepareCard(VXWorkoutListItem* item) const
{
    if (item->laidOut || !_document)
        return;
    // Set before the lookup, so a workout that has left the cache is not searched for again each
    // time.
    item->laidOut = true;
    VXLock lock("workout cache", _document->workoutCacheMutex());
    // Where the workout stood at the rebuild, else wherever it went since.
    VXWorkoutCacheItem const* workout = nullptr;
    auto const first = _document->beginWorkout();
    // The bound is checked before the index is used, as the cache may have shrunk, and the path is
    // compared because another workout may now stand there.
    if (item->cacheIndex < static_cast<unsigned int>(_document->endWorkout() - first) &&
        first[item->cacheIndex]->relativePath() == item->relativePath)
        workout = first[item->cacheIndex];
    else
        workout = _document->workoutCache().findByRelativePath(item->relativePath);
    if (!workout)
        return;
    buildCard(item, workout, _cardWidth);
    addComplianceBar(item, workout, _rowHeight);
}

// Without a document, updateList does nothing until a new one is given.
void VXWorkoutListWidget::clear()
{
    _document = nullptr;
    _filterText.clear();
    clearList();
}

// Fills _items and returns the row height. The lock is held throughout, because laidOut keeps
// pointers into the cache. The range is copied once here instead of once per workout.
float VXWorkoutListWidget::listMatchingWorkouts(float width)
{
    VXLock lock("workout cache", _document->workoutCacheMutex());
    std::unique_ptr<VXAthleteRangeItem> const copy = _document->copyRangeByTitle(_filterText);
    VXAthleteRangeItem const* range = copy.get();
    std::vector<std::string> shapes;
    std::vector<std::pair<VXWorkoutListItem*, VXWorkoutCacheItem const*>> laidOut;
    float height = 0;
    unsigned int index = 0;
    for (auto it = _document->beginWorkout(); it != _document->endWorkout(); ++it, ++index) {
        VXWorkoutCacheItem const* workout = *it;
        if (!matches(workout, range))
            continue;
        auto* item = new VXWorkoutListItem;
        item->setTag(workout->relativePath());
        item->relativePath = workout->relativePath();
        item->dateTime = workout->dateTime();
        item->cacheIndex = index;
        std::string shape = cardShape(workout);
        // Only the first workout of each shape is measured. For shapes A, B, A with heights 40 and
        // 55, two cards are built and the rows become 55 high.
        if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) {
            shapes.push_back(std::move(shape));
            height = std::max(height, buildCard(item, workout, width));
            laidOut.emplace_back(item, workout);
        }
        _items.push_back(item);
    }
    _rowHeight = height;
    // The bars need the final height, which is known only after the last shape has been measured.
    for (auto const& [item, workout] : laidOut)
        addComplianceBar(item, workout, height);
    return height;
}

void VXWorkoutListWidget::updateList()
{
    if (holdUpdate() || !_document)
        return;
    VXDocumentHost* app = theDocumentHost();
    if (!app->homeDocument())
        return;
    float const width = exteriorRect().width() - 5 * app->font(100, false, false, false)->averageWidth();
    VXTagSet saved;
    // The selection is saved before the rows go and is restored by tag, since row positions can
    // change.
    beginRebuild(saved);
    clearList();
    expressionPass();

    _cardWidth = width;
    float const height = listMatchingWorkouts(width);
    // Sorting does not disturb cacheIndex, which refers to the cache and not to the row.
    std::sort(_items.begin(), _items.end(), sortWorkoutsByDateDescending);
    if (VXNativeGridWidget* peer = nativeWidget()) {
        peer->setRowCount(static_cast<unsigned int>(_items.size()));
        // With no rows the measured height is 0, so the grid keeps its old one.
        if (!_items.empty())
            peer->setRowHeight(height);
        peer->redraw();
    }
    selectByTags(saved);
    endRebuild();
    enableButton(xGRIDADDBUTTON, true);
    bool const rows = rowCount() != 0;
    enableButton(xGRIDDELETEBUTTON, rows);
    enableButton(xGRIDMENUBUTTON, rows);
}

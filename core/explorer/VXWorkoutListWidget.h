#pragma once

#include "explorer/VXExplorerListWidget.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class VXAthleteDocument;
class VXAthleteRangeItem;
class VXImage;
class VXWorkoutCacheItem;
class VXWorkoutListItem;

// The workouts of an athlete's workout cache that pass the explorer's filter, latest first.
// The filter text is read as the title of an athlete range, then as an athlete expression that
// is 1 for the workouts wanted, then as text sought in the workout's texts; pinned workouts
// are always listed. The rebuild holds the athlete's workout-cache lock, taken only after the
// expression pass, since the evaluator takes that lock itself.
class VXWorkoutListWidget : public VXExplorerListWidget {
public:
    explicit VXWorkoutListWidget(VXCustomWidget* parent);
    ~VXWorkoutListWidget() override;

    void onUpdateColors() override;
    void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag,
                    unsigned int state) override;
    void updateList() override;
    void selection(std::set<VXObject const*>& objects) const override;
    void selection(VXTagSet& tags) const override;
    unsigned int selection() const override;
    void clear() override;
    bool selectByTags(VXTagSet const& tags) override;

    void updateList(VXAthleteDocument* athlete, std::string const& filter, VXTagSet const& pinned);
    void setPinnedTags(VXTagSet const& pinned) { _pinnedTags = pinned; }
    // Whether the workout is listed under the current filter, pins and the last expression
    // pass; the caller holds the workout-cache lock.
    bool workoutMatchesFilter(VXWorkoutCacheItem const* workout) const;
    // The icon of a sub-sport, else the "Other" icon; owned by the list, null without images.
    VXImage* iconForSportType(std::string const& sport) const;
    void clearList();

    VXAthleteDocument* document() const { return _document; }
    std::string const& filterText() const { return _filterText; }
    std::set<std::string> const& expressionMatches() const { return _expressionMatches; }
    unsigned int itemCount() const { return static_cast<unsigned int>(_items.size()); }
    VXWorkoutListItem const* item(unsigned int row) const { return row < _items.size() ? _items[row] : nullptr; }

private:
    bool matches(VXWorkoutCacheItem const* workout, VXAthleteRangeItem const* range) const;
    // Fills the expression matches from the filter read as an athlete expression.
    void expressionPass();
    void buildCard(VXWorkoutListItem* item, VXWorkoutCacheItem const* workout, float width, float& height);

    std::vector<VXWorkoutListItem*> _items;
    std::map<std::string, VXImage*> _sportIcons;
    VXAthleteDocument* _document = nullptr;
    std::string _filterText;
    std::set<std::string> _expressionMatches;
    VXTagSet _pinnedTags;
};

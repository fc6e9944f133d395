#pragma once

#include "explorer/VXExplorerItemList.h"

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
// are always listed. A rebuild lays out one card of each shape to learn the row height; the
// others are laid out when their rows are first drawn, so a list of thousands costs what its
// visible rows do. The rebuild holds the athlete's workout-cache lock, taken only after the
// expression pass, since the evaluator takes that lock itself.
class VXWorkoutListWidget : public VXExplorerItemList<VXWorkoutListItem> {
public:
    explicit VXWorkoutListWidget(VXCustomWidget* parent);
    ~VXWorkoutListWidget() override;

    void onUpdateColors() override;
    void updateList() override;
    void clear() override;

    void updateList(VXAthleteDocument* athlete, std::string const& filter, VXTagSet const& pinned);
    void setPinnedTags(VXTagSet const& pinned) { _pinnedTags = pinned; }
    // Whether the workout is listed under the current filter, pins and the last expression
    // pass; the caller holds the workout-cache lock.
    bool workoutMatchesFilter(VXWorkoutCacheItem const* workout) const;
    // The icon of a sub-sport, else the "Other" icon; owned by the list, null without images.
    VXImage* iconForSportType(std::string const& sport) const;

    VXAthleteDocument* document() const { return _document; }
    std::string const& filterText() const { return _filterText; }
    std::set<std::string> const& expressionMatches() const { return _expressionMatches; }

private:
    bool matches(VXWorkoutCacheItem const* workout, VXAthleteRangeItem const* range) const;
    // Fills the expression matches from the filter read as an athlete expression.
    void expressionPass();
    // Makes the rows of the workouts that pass the filter, under the workout-cache lock, which
    // is released before the grid hears of them (drawing a row takes it again); the row height.
    float listMatchingWorkouts(float width);
    void prepareCard(VXWorkoutListItem* item) const override;
    // Lays out the card and returns its height; the compliance bar, which spans the row, apart.
    float buildCard(VXWorkoutListItem* item, VXWorkoutCacheItem const* workout, float width) const;
    void addComplianceBar(VXWorkoutListItem* item, VXWorkoutCacheItem const* workout, float height) const;
    // Cards of one shape are equally tall.
    static std::string cardShape(VXWorkoutCacheItem const* workout);

    std::map<std::string, VXImage*> _sportIcons;
    VXAthleteDocument* _document = nullptr;
    std::string _filterText;
    std::set<std::string> _expressionMatches;
    VXTagSet _pinnedTags;
    float _cardWidth = 0;
    float _rowHeight = 0;
};

#pragma once

#include "runtime/VXStringHelpers.h"
#include "widgets/VXCustomWidget.h"

#include <set>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class VXAthleteListWidget;
class VXAthleteRangeListWidget;
class VXComboWidget;
class VXDocumentBase;
class VXExplorerListWidget;
class VXHomeDocument;
class VXObject;
class VXSportFilterWidget;
class VXWorkoutListWidget;
class VXWorkoutRangeListWidget;

// The side panel of a window that lists the children of one document: the athletes of the home
// document or the workouts of an athlete (the document explorer, "explorerwidget"), or the
// ranges of an athlete or a workout (the filter explorer, "filterexplorer"), under a filter combo
// and, for an athlete of several sports, a sport filter. It keeps the explored document open,
// remembers the filter, the selection and the sports per document in the home document's widget
// state, and passes every action of its children on to its parent. Main thread only.
class VXExplorerWidget : public VXCustomWidget {
public:
    VXExplorerWidget(std::string const& tag, bool filterExplorer, VXCustomWidget* parent);
    ~VXExplorerWidget() override;

    VX_DECLARE_ACTIONMAP()

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    void onUpdateColors() override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void layoutThis() override;

    // Explores the document at the path (none for an empty path); false only when a path
    // cannot be opened, which changes nothing.
    bool exploreDocument(std::string const& path);
    VXDocumentBase* document() const { return _document; }
    bool filterExplorer() const { return _filterExplorer; }
    // Defers (true) or ends one deferral of (false) the lists' rebuilds and selections.
    void setDeferUpdate(bool defer);
    // Rebuilds the sport filter and the filter combo, which rebuilds the shown list.
    void updateExplorer();
    // Rebuilds the list of the explored document and restores or makes its selection.
    void updateListX();
    void showList(VXExplorerListWidget* list);
    // The sports the sport filter selects, else every sport of an explored athlete.
    void sports(VXTagSet& sports) const;

    unsigned int count() const;
    int selection() const;
    void selection(VXTagSet& tags) const;
    // Valid until the shown list is next rebuilt or cleared.
    void selection(std::set<VXObject const*>& objects) const;
    bool selectByIndex(unsigned int index);
    bool selectByTags(VXTagSet const& tags);
    void pinByTag(std::string const& tag);
    VXTagSet const& pinnedTags() const { return _pinnedTags; }

    VXComboWidget* filterCombo() const { return _filterCombo; }
    VXSportFilterWidget* sportFilter() const { return _sportFilter; }
    VXExplorerListWidget* currentList() const { return _currentList; }
    VXAthleteListWidget* athleteList() const { return _athleteList; }
    VXAthleteRangeListWidget* athleteRangeList() const { return _athleteRangeList; }
    VXWorkoutListWidget* workoutList() const { return _workoutList; }
    VXWorkoutRangeListWidget* workoutRangeList() const { return _workoutRangeList; }

    // Fills the combo's choices for the explored document and restores its text.
    void updateFilter();
    void onFilterCompleted(std::string const& extra);
    void onSportFilterChanged(std::string const& extra);
    void onAthleteSelected(std::string const& extra);
    void onAthleteDoubleclicked(std::string const& extra);
    void onWorkoutSelected(std::string const& extra);
    void onAthleteRangeSelected(std::string const& extra);
    void onAthleteRangeDoubleclicked(std::string const& extra);
    void onWorkoutRangeSelected(std::string const& extra);
    void onWorkoutRangeDoubleclicked(std::string const& extra);

private:
    // The filter key of the explored document: its level and, below an athlete, the athlete.
    std::string filterKey() const;
    // The "select:" key of the explored document.
    std::string selectKey() const;
    void rangeSelected();
    // A document row clicked: the selected rows are pinned; false (after announcing an empty
    // selection) when no row is selected.
    bool pinSelectedRows(VXExplorerListWidget* list, std::set<VXObject const*>& objects);
    // Stores the selected row's path under the document's key; the path stored before.
    std::string storeSelectedPath(VXHomeDocument* home, std::string const& relativePath);
    // Rebuilds the lists once the row that was selected before has left the filter.
    void rebuildWithoutPrevious(bool excluded);
    // Sends ("changed", empty) unless the selected ranges, with their extents, are those last
    // sent: a rebuild that restores the selection would otherwise rebuild every chart again.
    void announceRanges();
    // Makes the sport filter anew for the explored athlete. When it follows the athlete's
    // sports (a workout of a sport new to the athlete came in), the sports chosen stay chosen,
    // and a new sport is chosen too when every sport was.
    void rebuildSportFilter(bool followingSports);
    // The sports the filter should offer differ from those it offers.
    bool sportFilterOutOfStep() const;

    VXDocumentBase* _document = nullptr;
    // The ranges last announced for the explored document (tag, start, length); unset until
    // the first announcement.
    using RangeExtents = std::vector<std::tuple<std::string, double, double>>;
    std::optional<RangeExtents> _announcedRanges;
    bool _filterExplorer;
    VXTagSet _pinnedTags;
    VXComboWidget* _filterCombo = nullptr;
    VXSportFilterWidget* _sportFilter = nullptr;
    std::string _lastFilterText;
    // Set while the filter shows what was stored, or the default: that is not the person's choice.
    bool _restoringFilter = false;
    VXExplorerListWidget* _currentList = nullptr;
    VXAthleteListWidget* _athleteList = nullptr;
    VXAthleteRangeListWidget* _athleteRangeList = nullptr;
    VXWorkoutListWidget* _workoutList = nullptr;
    VXWorkoutRangeListWidget* _workoutRangeList = nullptr;
};

// A separated list: the items joined by "|".
std::string joinSeparated(VXTagSet const& items);

#pragma once

#include "ui/VXPopupMenu.h"
#include "runtime/VXStringHelpers.h"
#include "widgets/VXCursorSharing.h"
#include "widgets/VXCustomWidget.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VXAthleteDocument;
class VXChartDocument;
class VXDateTime;
class VXHomeDocument;
class VXDocumentBase;
class VXExplorerWidget;
class VXLeftWidget;
class VXMainBarWidget;
class VXNativeWidgetBase;
class VXObject;
class VXStaticWidget;
class VXStatusWidget;
class VXTwoUpWidget;
class VXViewWidget;

// The root widget of a document window: the top of the window's widget tree and the service
// point its widgets reach through root(): the shown document and its athlete, the chart views,
// the range and sport selection, the chart cursor that the window's charts share, and the chart
// library's import and checkout. Main thread only.
//
// The window tree: the main bar along the top; below it the client split, whose left pane is the
// left column (document explorer over the status area) and whose right pane is the document
// split (the view split with the two chart views, and the filter explorer). Until the explorers
// and the main bar exist, the athlete the main bar shows is set with setMainBarDocument, and the
// filter explorer's selections with setFilterSelection and setSportFilterSelection.
//
// The window's panels in the layers below reach the document, the selection and the cursor
// through VXCursorSharing.
class VXRootWidget : public VXCustomWidget, public VXCursorSharing {
public:
    // The window's native peer, which the window keeps; the root does not own it.
    explicit VXRootWidget(VXNativeWidgetBase* peer);
    // Leaves the shown document's views, then the children go.
    ~VXRootWidget() override;

    VX_DECLARE_ACTIONMAP()

    VXRootWidget* root() override { return this; }
    // The root's own handling, then the shown document's, then the application's: all three
    // always run; true when any of them handled the action.
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void onUpdateColors() override;
    // The main bar takes a strip of four line heights along the top, the client split the rest.
    void layoutThis() override;

    // --- Window tree ---
    VXMainBarWidget* mainBar() const { return _mainBar; }
    VXTwoUpWidget* clientSplit() const { return _clientSplit; }
    VXLeftWidget* leftWidget() const { return _leftWidget; }
    VXExplorerWidget* leftExplorer() const { return _leftExplorer; }
    VXStatusWidget* statusWidget() const { return _statusWidget; }
    VXTwoUpWidget* documentSplit() const { return _documentSplit; }
    VXTwoUpWidget* viewSplit() const { return _viewSplit; }
    VXExplorerWidget* filterExplorer() const { return _filterExplorer; }
    VXStaticWidget* noDocumentText() const { return _noDocumentText; }
    VXPopupMenu& burgerMenu() { return _burgerMenu; }

    // --- Status area ---
    // Shows or hides the status area at the bottom of the left column.
    void setStatusVisible(bool visible);
    bool statusVisible() const;
    void setStatusTitle(std::string const& title);
    void setStatusRange(double low, double high);
    void setStatusPos(double position);
    void setStatusError(std::string const& error);
    void setStatusMessage(std::string const& message);

    // --- Panes ---
    // True restores the pane to its remembered size, false collapses it.
    void showLeftHandExplorer(bool show);
    void showRightHandExplorer(bool show);
    void showTopPane(bool show);
    void showBottomPane(bool show);
    // Follow the main bar's "splitleft" and "splitright" buttons.
    void toggleLeftHandExplorer();
    void toggleRightHandExplorer();

    // --- Document ---
    // The document the window shows; null when none.
    VXDocumentBase* document() const override { return _document; }
    // Shows the document (null: none). The modified shown document and home document are saved
    // first; a failed save is logged and shown to the user before the switch goes on.
    void setDocumentX(VXDocumentBase* document);
    // Stops showing the document (saved as above) without rebuilding the window.
    void closeDocument();
    // The athlete the window's charts and commands work on: the shown document's, or the main
    // bar's when none is shown; null when there is none.
    VXAthleteDocument* athleteDocument() const;
    // The athlete the main bar shows, and whether its back button applies.
    VXDocumentBase* mainBarDocument() const;
    void setMainBarDocument(VXDocumentBase* document, bool showBackButton);
    // Lets the left explorer list the children of the document at the path (none for an empty
    // path) and closes the shown document; false when the document could not be opened.
    bool exploreDocumentX(std::string path);
    // Empty, unless the window shows a workout: then the sport of its sport type.
    std::string sportFolder() const;
    bool readyNotified() const { return _readyNotified; }

    // --- Chart views ---
    VXViewWidget* topView() const { return _topView; }
    VXViewWidget* bottomView() const { return _bottomView; }
    // The chart selected in the top view, and its document.
    std::string selectedChart() const;
    VXChartDocument* topChartDocument() const;
    // Builds the bottom view for the top chart (when it has none in the pane), or takes it out
    // of the pane.
    void enableBottomPane(bool enable);
    // Whether the bottom view is the second pane of the view split.
    bool bottomPaneVisible() const;

    // --- Selection ---
    // The rows (tagged by their ranges) selected in the window's filter explorer.
    void filterSelection(std::set<VXObject const*>& selection) const override;
    // The sports selected in the filter explorer's sport filter.
    void sportFilterSelection(std::set<std::string, InsensitiveCompare>& sports) const;
    // A selection for windows whose filter explorer cannot list the shown document (hosts that
    // open no documents by path); ignored while it lists it. Kept by the ranges' tags, as a sync
    // may drop a range (a year left without workouts) at any time: filterSelection hands out
    // rows of the root's own that carry the tags.
    void setFilterSelection(VXTagSet const& tags);
    void setSportFilterSelection(std::set<std::string, InsensitiveCompare> const& sports) { _sportSelection = sports; }
    // Adds the shown document's range of that tag to the selection (no duplicate in other case).
    void addRangeToSelection(std::string const& tag);

    // --- Chart cursor ---
    // The chart cursor shared by the window's charts; storing it notifies nobody.
    void globalCursorPosition(double& x, std::string& xUnits, double& y, std::string& yUnits) const override;
    void setGlobalCursorPosition(double x, std::string const& xUnits, double y, std::string const& yUnits) override;
    // Both values not available, both units tags empty.
    void clearGlobalCursorPosition() override;
    // Whether the top view's selected chart follows the cursor; remembered per chart.
    void setGlobalCursorTracking(bool on);
    bool globalCursorTracking() const;

    // --- Chart library ---
    // Stores a chart file's bytes in the chart library of the chart's level under name (one
    // plain file name ending in ".zyl4chart"); level receives the chart's level.
    bool importChartRaw(std::string const& name, std::string const& bytes, std::string& level);
    // Copies a chart file into the chart library of its level.
    bool importChartFile(std::string const& path, std::string& level);
    // Imports the charts of a chart pack (a ".zip") into the chart library of their level.
    // The whole pack is read and checked first: at most 256 entries and 16 MB of charts, entries
    // other than chart files skipped, folders in names dropped, names valid and distinct, every
    // chart readable and all of one level; a pack that fails is refused with an alert. The user
    // confirms replacing charts the library has, and every chart is written beside its place
    // before any takes it. level receives the pack's level (empty for a pack without charts,
    // which stores nothing). False when the pack is refused, the user declines or a write fails.
    bool importChartPack(std::string const& path, std::string& level);
    bool selectChart(std::string const& name);
    // Checks the library chart out for the window's athlete and shows it.
    void checkoutChartTop(std::string const& level, std::string const& name);

    // --- Athlete and workout commands ---
    // A new athlete "New" "Athlete" (or the next free "Athlete #n") with default thresholds,
    // selected in the left explorer; false when none could be made.
    bool addAthlete();
    void onAddAthlete(std::string const& extra);
    // A new "New Workout" of the listed athlete, dated after its last workout and never before
    // today, of the first usual sport it already does; selected in the left explorer.
    void onAddWorkout(std::string const& extra);
    // Writes the shown document to destination: type "zyl4" copies its file as last saved, "zrm"
    // exports a workout as ZRM. A failure is shown; false when nothing was written.
    bool saveDocumentAs(std::string const& destination, std::string const& type);
    // Writes the shown workout's kept original file to destination; a failure is shown.
    bool saveOriginalAs(std::string const& destination);
    // The workout list's menu at the mouse: save as, save the original, mark all read.
    void onWorkoutMenu(std::string const& extra);
    void onWorkoutmenuClicked(std::string const& extra);
    // Marks every workout of the listed athlete viewed; saves and tells only when one changed.
    void markAllWorkoutsRead();
    // Selects the row of that tag (a relative path) in the left explorer.
    void selectDocument(std::string const& tag);
    // The confirmations; a confirmed delete posts the move to the window.
    void onDeleteAthlete(std::string const& extra);
    void onDeleteWorkout(std::string const& extra);
    // Moves the athlete's folder (extra: its athlete file) into the store's Trash, refusing
    // while a document inside it is open.
    void doDeleteAthlete(std::string const& extra);
    // Moves the workout file (extra: its path) into the athlete's Trash and records its online id.
    void doDeleteWorkout(std::string const& extra);

    // --- Range commands of the filter explorer ---
    // A new user range, selected and open in its page; from the selected range that starts last.
    void onAddAthleteRange(std::string const& extra);
    // Deletes the selected user ranges at once.
    void onDeleteAthleteRange(std::string const& extra);
    void onDeleteWorkoutRange(std::string const& extra);
    void onAddWorkoutRange(std::string const& extra);
    // Opens the page of the one selected user range (any workout range: built-in ones for viewing).
    void onEditAthleteRange(std::string const& extra);
    void onEditWorkoutRange(std::string const& extra);

    // --- Background threads ---
    // Stops the background threads and hides every window's status area.
    void onStatusCancelClicked(std::string const& extra);
    // The home document is refreshed, saved and shown again after a sync or an import.
    void onQuenlorThreadFinished(std::string const& extra);
    void onImportThreadFinished(std::string const& extra);

    // --- Splits, split buttons, explorers and filters ---
    void onClientSplitDoubleclicked(std::string const& extra);
    void onDocumentSplitDoubleclicked(std::string const& extra);
    void onViewSplitDoubleclicked(std::string const& extra);
    // Set the pane's toggle button and store the width of a pane that is not collapsed.
    void onClientSplitChanged(std::string const& extra);
    void onDocumentSplitChanged(std::string const& extra);
    void onViewSplitChanged(std::string const& extra);
    void onSplitLeftClicked(std::string const& extra);
    void onSplitBottomClicked(std::string const& extra);
    void onSplitRightClicked(std::string const& extra);
    // Shows the selected document (extra: its path) after the action returns.
    void onExplorerChanged(std::string const& extra);
    // Lists the children of the double-clicked document after the action returns.
    void onExplorerDoubleClicked(std::string const& extra);
    void onFilterChanged(std::string const& extra);
    // Lists the parent of the listed document (from the workouts back to the athletes).
    void onBackButtonClicked(std::string const& extra);
    // The training-load tiles of the main bar open their preferences.
    void onCtlButtonClicked(std::string const& extra);
    void onAtlButtonClicked(std::string const& extra);
    void onTsbButtonClicked(std::string const& extra);
    void onRampButtonClicked(std::string const& extra);
    void onSportFilterChanged(std::string const& extra);

    // --- Burger menu and automatic sync ---
    // Shows the burger menu under the main bar's burger button.
    void onBurgerbuttonClicked(std::string const& extra);
    void onBurgermenuClicked(std::string const& extra);
    // The "synctimer" tick: starts a sync when one is due.
    void onSyncTimer(std::string const& extra);
    // Cancels the application's "synctimer" and arms it for this window from the home
    // document's sync frequency (the single tick of "startupsync" only when the window is new).
    void armSyncTimer(bool atStartup);
    // Due unless manual or in safe mode: on a later day, or more than 59 minutes after the last
    // attempt's time of day (a time of day before it counts as due).
    static bool isSyncDue(std::string const& frequency, bool safeMode, VXDateTime const& lastAttempt,
                          VXDateTime const& now);

    // Copies source over destination as every document is written (copyToFile): the
    // destination is replaced only once the whole copy is on disk.
    static bool copyReplacing(std::string const& source, std::string const& destination, std::string& error);

private:
    // The stored width of a split's pane, never more than 40 average character widths.
    static float storedPaneWidth(VXHomeDocument* home, std::string const& split);
    void buildBurgerMenu();
    // The stored explored folder, or the athletes in safe mode or when it no longer opens.
    void restoreExploredFolder(VXHomeDocument* home);
    // Saves the document when modified; a failure is logged and shown.
    void saveModified(VXDocumentBase* document);
    void deleteViews();
    // Makes the window one of the document's views exactly while it shows or lists it.
    void updateViewMembership(VXDocumentBase* document);
    // Whether the left explorer lists the home document's athletes.
    bool listsHome() const;
    // The no-document text for what the left explorer lists.
    void showNoDocumentText();
    // Deletes the selected user ranges of the document; rows of the other kind are skipped.
    void deleteSelectedRanges(VXDocumentBase* document, bool athleteRows);
    // The one row selected in the filter explorer; null with none or several.
    VXObject const* singleSelectedRange() const;
    // Whether the filter explorer lists the shown document.
    bool filterListsDocument() const;
    // Keeps the row of that tag selected across the left explorer's rebuilds.
    void pinInExplorer(std::string const& tag);
    void threadFinished(bool sync);
    // The replace question of an import; true to go on.
    bool confirmReplace(std::string const& destination);

    VXMainBarWidget* _mainBar = nullptr;
    VXTwoUpWidget* _clientSplit = nullptr;
    VXLeftWidget* _leftWidget = nullptr;
    VXExplorerWidget* _leftExplorer = nullptr;
    VXStatusWidget* _statusWidget = nullptr;
    VXTwoUpWidget* _documentSplit = nullptr;
    VXTwoUpWidget* _viewSplit = nullptr;
    VXExplorerWidget* _filterExplorer = nullptr;
    VXStaticWidget* _noDocumentText = nullptr;
    double _cursorX;
    std::string _cursorXUnits;
    double _cursorY;
    std::string _cursorYUnits;
    VXDocumentBase* _document = nullptr;
    // The document the left explorer lists, as far as this window's view membership goes.
    VXDocumentBase* _listedDocument = nullptr;
    VXViewWidget* _topView = nullptr;
    VXViewWidget* _bottomView = nullptr;
    VXPopupMenu _burgerMenu;
    bool _readyNotified = false;
    // One row per tag of the selection set above; never a range itself.
    std::vector<std::unique_ptr<VXObject const>> _filterSelection;
    std::set<std::string, InsensitiveCompare> _sportSelection;
    std::map<std::string, bool> _notTracking;
};

#pragma once

#include "ui/VXMenuItem.h"
#include "ui/VXPopupMenu.h"
#include "widgets/VXCustomWidget.h"

#include <map>
#include <string>

class VXAthleteDocument;
class VXChartDocument;
class VXDocumentBase;
class VXMenubarWidget;

// A chart view of a window: a tab bar with one tab per chart of the view's document (the
// window's athlete for the top view, the top chart for the bottom view) and, below it, the panel
// of the selected chart. A chart is named by its file name, which tags its tab and keys its
// panel. Main thread only.
class VXViewWidget : public VXCustomWidget {
public:
    VXViewWidget(VXCustomWidget* parent, std::string const& tag, VXDocumentBase* document, std::string const& level);
    ~VXViewWidget() override;

    VX_DECLARE_ACTIONMAP()

    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void layoutThis() override;

    // Makes the panel of a chart the first time its tab is selected; null for a chart without
    // a configuration or a configuration without a panel.
    virtual VXCustomWidget* createPanelForFilename(VXCustomWidget* host, std::string const& name);
    // Opens the configuration dialog of the view's level over the chart and its panel.
    virtual void showConfigDialog(VXCustomWidget* panel, VXChartDocument* chart, std::string const& selection);

    VXDocumentBase* document() const { return _document; }
    std::string const& level() const { return _level; }
    VXMenubarWidget* tabBar() const { return _tabBar; }
    VXCustomWidget* currentPanel() const { return _currentPanel; }
    VXCustomWidget* panelForFilename(std::string const& name) const;

    // Rebuilds the tabs from the document's chart list, dropping charts that no longer open.
    void updateCharts();
    void clearCharts();
    void addChart(VXChartDocument const* chart);
    // A modified chart's tab starts with a bullet and a no-break space.
    static std::string formatChartTitle(bool modified, std::string const& title);
    bool selectChart(std::string const& name);
    bool selectChart(unsigned int index);
    std::string selectedChart() const;
    VXChartDocument* currentChartDocument() const;
    void showChartButton(bool show);

    // Saves the chart and puts a copy into the chart library; the library copy is replaced only
    // once the new one is complete.
    bool savePanelWithFilename(std::string const& name);
    // Closes the chart after asking whether to save its changes (and, in the top view, those of
    // its linked charts); deletes its file and its linked charts' files unless still listed.
    void hidePanelWithFilename(std::string const& name);
    // Writes the chart to path as a chart file (type "zyl4chart") or as a chart pack with its
    // linked charts (type "zip"), saving unsaved changes first. Every failure is shown; a pack
    // that could not be written is removed. False when nothing complete was written.
    bool exportChart(VXChartDocument* chart, std::string const& path, std::string const& type);
    // Deletes the chart's panel; configuration dialogs on the chart end first.
    void destroyWidget(std::string const& name);
    // Opens the configuration dialog of a chart whose panel exists, ending the view's open one.
    bool configureChart(std::string const& name, std::string const& selection);

    // --- Tab bar and its menus ---
    // The view is taken out of its pane: its configuration dialog ends.
    void onHideWidget(std::string const& extra);
    // A tab was selected (extra: its chart, empty for none).
    void onMenubarChanged(std::string const& extra);
    // The user dragged the tabs into a new order.
    void onMenubarOrder(std::string const& extra);
    // The context menu of a tab, and the menu of the new-chart button.
    void onTabMenu(std::string const& extra);
    void onButtonMenu(std::string const& extra);
    // The commands of both menus and of the new-chart button (extra empty).
    void onTabMenuClicked(std::string const& extra);
    VXPopupMenu& tabPopup() { return _tabPopup; }
    // A command of a chart's popup menu, on the selected chart and the shown panel's clicked part.
    void onGraphmenuClicked(std::string const& extra);

    // The chart of a name in this view (the window's athlete, the view's level and sport folder).
    VXChartDocument* findChart(std::string const& name) const;
    // Empty, or the sport of the workout the window shows.
    std::string sportFolder() const;

private:
    // A listed chart whose file does not open: the file goes to the athlete's Trash; true when
    // it was moved there.
    bool setChartAside(VXAthleteDocument* athlete, std::string const& sport, std::string const& name);
    // Ends the view's open configuration dialog, if any.
    void endConfigDialog();
    // Fills the new-chart sub-menu for the view's level; false for a level without one.
    bool fillNewChartItem();
    void createChart(std::string const& kind, VXAthleteDocument* athlete, std::string const& sport);
    // Asks where to and in which form, then writes the chart (a pack when it links others).
    void exportSelectedChart(VXChartDocument* chart);

    VXDocumentBase* _document;
    std::string _level;
    VXMenubarWidget* _tabBar = nullptr;
    std::map<std::string, VXCustomWidget*> _panels;
    VXCustomWidget* _currentPanel = nullptr;
    VXPopupMenu _tabPopup;
    VXMenuItem _newChartItem;
};

// Orders chart documents by title, byte by byte.
bool sortTitleAscending(VXChartDocument const* a, VXChartDocument const* b);

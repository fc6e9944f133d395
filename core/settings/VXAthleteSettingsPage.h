#pragma once

#include "dialogs/VXDialogPageBase.h"
#include "settings/VXAthleteMetric.h"

#include <memory>
#include <string>
#include <vector>

class VXAthleteDocument;
class VXMetricGridDataSource;

// The "Athlete Details" panel: the athlete's profile, service link, training levels and one
// collapsible history section per dated threshold. Every accepted change is written to the
// athlete at once. Per-athlete view state (open sections, the levels scheme) lives in the home
// document's widget state. A page in a window whose document is not an athlete shows nothing.
// Main thread only.
class VXAthleteSettingsPage : public VXDialogPageBase {
public:
    VXAthleteSettingsPage(VXCustomWidget* parent, std::string const& tag);
    ~VXAthleteSettingsPage() override;

    VX_DECLARE_ACTIONMAP()

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    void setVisible(bool visible) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    bool parseConfig() override;
    bool validatePage() override;

    void refresh();
    void showGroup(std::string const& tag, bool show);
    // New height for the widget; the widgets below it move by the change.
    void resizeWidget(std::string const& tag, VXSize const& size);
    void resizePanelToFit();
    void setDocumentModified();
    void loadMetrics();
    void updateLevels();
    static std::string zoneTitleFromTag(std::string const& tag);

    VXAthleteDocument* athleteDocument = nullptr;
    std::vector<VXAthleteMetric> metrics;

    // --- Handlers ---
    void onInitialUpdate(std::string const& extra);
    void onFirstChanged(std::string const& extra);
    void onLastChanged(std::string const& extra);
    void onGenderChanged(std::string const& extra);
    void onBirthDateChanged(std::string const& extra);
    void onQuenlorAthleteClicked(std::string const& extra);
    void onTagsChanged(std::string const& extra);
    void onTagsToken(std::string const& extra);
    void onTagsAutocomplete(std::string const& extra);
    void onZonesChanged(std::string const& extra);
    void onPhotoClicked(std::string const& extra);
    void onResizeZones(std::string const& extra);
    void onAddMetricValue(std::string const& variable);
    void onDeleteMetricValue(std::string const& variable);
    void onEditMetricValue(std::string const& variable);
    void onMetricSelectionChanged(std::string const& variable);

private:
    // The athlete's key in the home document's widget states: unique name, bar, word.
    std::string stateKey(char const* word) const;
    std::string linkText() const;
    void prepareSection(VXAthleteMetric const& metric);
    void refreshMetric(std::string const& variable);
    void updateChart(std::string const& variable);

    // The grids refer to their data sources without owning them; the page keeps them alive
    // for as long as it may hold those grids.
    std::vector<std::unique_ptr<VXMetricGridDataSource>> _dataSources;
    // The page shows the stored scheme, or stores the first when none is: the program's choice.
    bool _fillingZones = false;
};

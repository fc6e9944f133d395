#pragma once

#include "dialogs/VXDialogPageBase.h"
#include "settings/VXAthleteMetric.h"

#include <string>
#include <vector>

class VXAthleteDocument;
class VXWorkoutDocument;

// The page of the workout-settings panel: one workout's sport, date, title, code, tags, planned
// and completed values, description, post-workout notes, training levels and the athlete's
// threshold values in force at its date. Edits are stored as soon as they complete, after a
// comparison with what is stored; the page refreshes on every HINT_DOCUMENTCHANGED of its
// workout. Only the metric rows write into the athlete document.
class VXWorkoutSettingsPage : public VXDialogPageBase {
public:
    VXWorkoutSettingsPage(VXCustomWidget* parent, std::string const& tag);
    ~VXWorkoutSettingsPage() override;

    VX_DECLARE_ACTIONMAP()
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    bool parseConfig() override;
    bool validatePage() override;

    VXWorkoutDocument* workoutDocument() const { return _workout; }
    // The workout's parent when it is an athlete; null otherwise.
    VXAthleteDocument* athlete() const;
    std::vector<VXAthleteMetric> const& metrics() const { return _metrics; }

    void refresh();
    void setDocumentModified();
    // Colours the label of the field (tag + "label").
    void setValid(std::string const& tag, bool valid);
    void showGroup(std::string const& group, bool show);
    void resizeWidget(std::string const& tag, VXSize const& size, bool onlyOverlapping);
    void resizePanelToFit();

    // --- Number display ---
    void setNumberValue(std::string const& tag, std::string const& variable, double value);
    void setNumberValueWithPlaceholder(std::string const& tag, std::string const& variable, double value,
                                       double placeholder);
    void setPlaceholderValue(std::string const& tag, std::string const& variable, double placeholder);

    // --- Fields ---
    void onInitialUpdate(std::string const& extra);
    void onDateCompleted(std::string const& extra);
    void onTitleCompleted(std::string const& extra);
    void onCodeCompleted(std::string const& extra);
    void onPlanTssCompleted(std::string const& extra);
    void onPlanDurationCompleted(std::string const& extra);
    void onPlanDistanceCompleted(std::string const& extra);
    void onPlanWorkCompleted(std::string const& extra);
    void onOverrideTssCompleted(std::string const& extra);
    void onOverrideDurationCompleted(std::string const& extra);
    void onOverrideDistanceCompleted(std::string const& extra);
    void onOverrideWorkCompleted(std::string const& extra);
    void onDescGroupClicked(std::string const& extra);
    void onDescChanged(std::string const& extra);
    void onDescCompleted(std::string const& extra);
    void onNotesGroupClicked(std::string const& extra);
    void onNotesChanged(std::string const& extra);
    void onNotesCompleted(std::string const& extra);
    void onTagsChanged(std::string const& extra);
    void onTagsToken(std::string const& extra);
    void onTagsAutocomplete(std::string const& extra);

    // --- Sport and training levels ---
    void onSportTypeClicked(std::string const& extra);
    void onSportTypePopup(std::string const& extra);
    void onZonesChanged(std::string const& extra);
    void updateSportType();
    void updateLevels();
    void showZones(bool show);
    static std::string zoneTitleFromTag(std::string const& key);

    // --- Metric rows ---
    void loadMetrics();
    void updateMetric(std::string const& key);
    void onMetricCompleted(std::string const& key);

private:
    struct ValueField;
    void valueCompleted(ValueField const& field);
    void fillNotes();
    void fillZonesPullDown();
    void showCompletedPlaceholders();
    void onGroupClicked(std::string const& group);
    void fitBox(std::string const& tag, float minLines, float maxLines, bool onlyOverlapping);
    std::string zonesKey() const;
    float zonesHeight(bool shown);

    VXWorkoutDocument* _workout = nullptr;
    std::vector<VXAthleteMetric> _metrics;
    // While the page fills the levels choices itself, their selection is not the user's choice.
    bool _fillingZones = false;
};

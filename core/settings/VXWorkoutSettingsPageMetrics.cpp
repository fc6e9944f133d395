/*
 * Handles the rows with the athlete's values, such as weight and thresholds, as they stand at the
 * workout's date. loadMetrics picks the rows by sport, updateMetric fills one row from the athlete
 * document, and onMetricCompleted checks an entry, writes it for that date and saves. The key of a
 * row serves both as widget tag and as variable name. DBL_MAX means that no value exists.
 */
#include "settings/VXWorkoutSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "settings/VXEntryHelpers.h"
#include "settings/VXMetricGridDataSource.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutRangeItem.h"

#include <cfloat>
#include <climits>

void VXWorkoutSettingsPage::loadMetrics()
{
    _metrics.clear();
    _metrics.emplace_back("weight", "Weight");
    std::string const& level = subsportToSport(_workout ? _workout->sportType() : std::string());
    // Rowing, skiing and other sports get no threshold row of their own, only the common ones.
    if (level == xBIKE)
        _metrics.emplace_back("sftp", "FTP");
    else if (level == xRUN)
        _metrics.emplace_back("tpace", "Threshold Run Pace");
    else if (level == xSWIM)
        _metrics.emplace_back("tswimpace", "Threshold Swim Pace");
    _metrics.emplace_back("mhr", "Max Heart Rate");
    _metrics.emplace_back("thr", "Threshold Heart Rate");
    _metrics.emplace_back("tcadence", "Threshold Cadence");
}

void VXWorkoutSettingsPage::updateMetric(std::string const& key)
{
    VXAthleteDocument* owner = athlete();
    auto* field = dynamic_cast<VXTextFieldWidget*>(childWithTag(key));
    if (!_workout || !owner || !field)
        return;
    VXUnits const* units = _workout->unitsForVariable(key);
    VXDate const date = _workout->dateTime().date();
    // The last argument separates the two lookups: false gives the value in force at the date,
    // true only one entered for that very day. A threshold carried over from an earlier day thus
    // appears as placeholder, not as text.
    double const inForce = owner->variableValue(key, date, false);
    if (inForce != DBL_MAX)
        field->setPlaceholderText(units->scaleAndFormat(inForce, INT_MAX));
    double const ofTheDay = owner->variableValue(key, date, true);
    if (ofTheDay != DBL_MAX)
        field->setText(units->scaleAndFormat(ofTheDay, INT_MAX));
    if (auto* label = dynamic_cast<VXStaticTextFieldWidget*>(childWithTag(key + "units")))
        label->setText(units->name());
}

void VXWorkoutSettingsPage::showCompletedPlaceholders()
{
    if (!_workout)
        return;
    auto* all = dynamic_cast<VXWorkoutRangeItem*>(_workout->findRangeByTag(rALL));
    if (!all)
        return;
    // Without a recording, valueCompleted writes the typed overrides into this range, so its
    // numbers would only repeat the entry; the placeholders are emptied instead.
    bool const recorded = all->from() != DBL_MAX;
    setPlaceholderValue("ctss", vTSS, recorded ? all->tss() : DBL_MAX);
    setPlaceholderValue("cduration", vRECORDINGDURATION, recorded ? all->recordingDuration() : DBL_MAX);
    setPlaceholderValue("cdistance", vDISTANCE, recorded ? all->distance() : DBL_MAX);
    setPlaceholderValue("cwork", vWORK, recorded ? all->work() : DBL_MAX);
}

void VXWorkoutSettingsPage::onMetricCompleted(std::string const& key)
{
    VXDocumentHost* app = theDocumentHost();
    VXAthleteDocument* owner = athlete();
    if (!owner || !app || !_workout)
        return;
    VXUnits const* units = owner->unitsForVariable(key);
    double value = DBL_MAX;
    NumberEntry const entry = readNumberEntry(*units, stringValue(key), true, value);
    // Rounded before the range check and the comparison, so both judge the number that would be
    // stored.
    if (entry == NumberEntry::Value)
        value = units->roundNearest(value);
    // Filled in by acceptedRange, and both bounds are themselves accepted. If acceptedRange
    // returns false for a key, no number is accepted for it, only clearing.
    double lowest = 0;
    double highest = 0;
    // A typo must not set a threshold to 0 or below: later workouts scale by it.
    bool const accepted = entry == NumberEntry::Cleared ||
                          (entry == NumberEntry::Value && VXMetricGridDataSource::acceptedRange(key, lowest, highest) && value >= lowest &&
                           value <= highest);
    setValid(key, accepted);
    if (!accepted)
        return;
    VXDate const date = _workout->dateTime().date();
    // Compared with the day's own entry, not the value in force: typing 250 while 250 is carried
    // over from an earlier day still stores 250 for this day.
    if (value != owner->variableValue(key, date, true)) {
        // A cleared field deletes the day's entry, except at firstValidWorkoutDate, where the
        // entry stays and the rewrite below puts it back into the field.
        if (value != DBL_MAX)
            owner->setVariable(key, date, value);
        else if (date != firstValidWorkoutDate)
            owner->deleteVariableValue(key, date);
        std::string error;
        // The athlete document is updated before it is saved, and the home document follows only
        // after that.
        owner->updateDocument();
        owner->setDocumentModified(true);
        owner->saveDocument(error);
        if (VXHomeDocument* home = app->homeDocument()) {
            home->updateDocument();
            home->saveDocument(error);
        }
        setDocumentModified();
    }
    if (!_workout)
        return;
    showCompletedPlaceholders();
    // Read back from the athlete document, so the field shows the stored, rounded value, or is
    // empty once the day's entry is gone.
    double const stored = owner->variableValue(key, date, true);
    if (auto* field = dynamic_cast<VXTextFieldWidget*>(childWithTag(key)))
        field->setText(stored == DBL_MAX ? std::string() : units->scaleAndFormat(stored, INT_MAX));
}

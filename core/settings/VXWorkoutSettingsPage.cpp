/*
 * Shows a workout's title, plan, completed values, notes and metrics for editing and passes
 * changes on. The constructor takes the workout from the window's document, parseConfig builds the
 * layout from a fixed part and a row for each metric, and refresh fills the widgets. Messages
 * reach their handlers through the action map, or through action for the metric fields.
 * setDocumentModified carries a change up to the athlete and home documents and then announces it;
 * onUpdateWidgets answers such notices with refresh.
 */
#include "settings/VXWorkoutSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "mainwindow/VXRootWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "vocabulary/VXDecimalText.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutDocument.h"
#include "workout/VXWorkoutNote.h"
#include "workout/VXWorkoutRangeItem.h"

#include <climits>

// The metric fields are absent because their tags come from _metrics at run time; action catches
// their "completed" messages. The "changed" entries of desc and notes also run without typing,
// since refresh posts them.
VX_BEGIN_ACTIONMAP(VXWorkoutSettingsPage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_ACTION("date", "completed", onDateCompleted)
VX_ACTION("title", "completed", onTitleCompleted)
VX_ACTION("code", "completed", onCodeCompleted)
VX_ACTION("ptss", "completed", onPlanTssCompleted)
VX_ACTION("pduration", "completed", onPlanDurationCompleted)
VX_ACTION("pdistance", "completed", onPlanDistanceCompleted)
VX_ACTION("pwork", "completed", onPlanWorkCompleted)
VX_ACTION("ctss", "completed", onOverrideTssCompleted)
VX_ACTION("cduration", "completed", onOverrideDurationCompleted)
VX_ACTION("cdistance", "completed", onOverrideDistanceCompleted)
VX_ACTION("cwork", "completed", onOverrideWorkCompleted)
VX_ACTION("descgroup", "clicked", onDescGroupClicked)
VX_ACTION("desc", "changed", onDescChanged)
VX_ACTION("desc", "completed", onDescCompleted)
VX_ACTION("notesgroup", "clicked", onNotesGroupClicked)
VX_ACTION("notes", "changed", onNotesChanged)
VX_ACTION("notes", "completed", onNotesCompleted)
VX_ACTION("sporttype", "clicked", onSportTypeClicked)
VX_ACTION("sporttypepopup", "clicked", onSportTypePopup)
VX_ACTION("zonespulldown", "changed", onZonesChanged)
VX_ACTION("tags", "changed", onTagsChanged)
VX_ACTION("tags", "tokenchanged", onTagsToken)
VX_ACTION("tags", "autocomplete", onTagsAutocomplete)
VX_END_ACTIONMAP()

namespace {

// The code relies on the endings of the tags: setValid looks for "label", and refresh sets a
// smaller font on static texts ending in "units". The Metrics heading at 16.3 is the lowest fixed
// item in the left columns, and parseConfig adds its rows from 17.5 on.
char const* const baseLayout =
    "sporttype, VXButtonWidget, 5, 1, 12, 4, , \"\"\n"
    "sporttypetext, VXStaticTextFieldWidget, 1, 5.1, 20, 4, center|middle, \"\"\n"
    "datelabel, VXStaticTextFieldWidget, 18, 1, 14, 1, right|middle, \"Date and Time\"\n"
    "date, VXDateTimeWidget, 34, 1, 21, 1, date|time, \"\"\n"
    "titlelabel, VXStaticTextFieldWidget, 18, 2.5, 14, 1, right|middle, \"Title\"\n"
    "title, VXTextFieldWidget, 34, 2.5, 64, 1, limit(100), \"\"\n"
    "codelabel, VXStaticTextFieldWidget, 18, 4, 14, 1, right|middle, \"Workout Code\"\n"
    "code, VXTextFieldWidget, 34, 4, 64, 1, limit(100), \"\"\n"
    "tagslabel, VXStaticTextFieldWidget, 18, 5.5, 14, 1, right|middle, \"Tags\"\n"
    "tags, VXTokenFieldWidget, 34, 5.5, 64, 1, , \"\"\n"
    "tsslabel, VXStaticTextFieldWidget, 1, 9.5, 10, 1, right|middle, \"TSS\"\n"
    "durationlabel, VXStaticTextFieldWidget, 1, 11, 10, 1, right|middle, \"Duration\"\n"
    "distancelabel, VXStaticTextFieldWidget, 1, 12.5, 10, 1, right|middle, \"Distance\"\n"
    "worklabel, VXStaticTextFieldWidget, 1, 14, 10, 1, right|middle, \"Work\"\n"
    "plannedlabel, VXStaticTextFieldWidget, 12, 8.3, 10, 1, left|middle, \"Planned\"\n"
    "ptss, VXTextFieldWidget, 12, 9.5, 8, 1, limit(8)|nonnegative, \"\"\n"
    "pduration, VXTextFieldWidget, 12, 11, 8, 1, limit(8)|time, \"\"\n"
    "pdistance, VXTextFieldWidget, 12, 12.5, 8, 1, limit(8)|nonnegative, \"\"\n"
    "pwork, VXTextFieldWidget, 12, 14, 8, 1, limit(8)|nonnegative, \"\"\n"
    "completedlabel, VXStaticTextFieldWidget, 21, 8.3, 10, 1, left|middle, \"Completed\"\n"
    "ctss, VXTextFieldWidget, 21, 9.5, 8, 1, limit(8)|nonnegative, \"\"\n"
    "cduration, VXTextFieldWidget, 21, 11, 8, 1, limit(8)|time, \"\"\n"
    "cdistance, VXTextFieldWidget, 21, 12.5, 8, 1, limit(8)|nonnegative, \"\"\n"
    "cwork, VXTextFieldWidget, 21, 14, 8, 1, limit(8)|nonnegative, \"\"\n"
    "tssunits, VXStaticTextFieldWidget, 30, 9.5, 7, 1, , \"units\"\n"
    "durationunits, VXStaticTextFieldWidget, 30, 11, 7, 1, , \"units\"\n"
    "distanceunits, VXStaticTextFieldWidget, 30, 12.5, 7, 1, , \"units\"\n"
    "workunits, VXStaticTextFieldWidget, 30, 14, 7, 1, , \"units\"\n"
    "descgroup, VXGroupBoxWidget, 40, 8.3, 58, 5.5, left|middle, \"Description\"\n"
    "desc, VXTextEditWidget, 40, 9.5, 58, 4, , \"\"\n"
    "notesgroup, VXGroupBoxWidget, 40, 14.3, 58, 5.5, left|middle, \"Post-Workout Notes\"\n"
    "notes, VXTextEditWidget, 40, 15.5, 58, 4, , \"\"\n"
    "zoneslabel, VXStaticTextFieldWidget, 40, 20.25, 15, 1.5, , \"Training Levels\"\n"
    "zonespulldown, VXPullDownWidget, 55, 20.25, 43, 1.5, , \"\"\n"
    "zones, VXTextEditWidget, 40, 21.75, 58, 10, disable, \"\"\n"
    "metricslabel, VXStaticTextFieldWidget, 21, 16.3, 10, 1, left|middle, \"Metrics\"\n";

// Layout texts quote their text field; a quote or backslash in a title is escaped.
std::string quotedText(std::string const& text)
{
    // Without the backslash, a quote inside a title would end the quoted field early.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

VXWorkoutSettingsPage::VXWorkoutSettingsPage(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, std::string(), UINT_MAX)
{
    if (auto* window = dynamic_cast<VXRootWidget*>(root()))
        _workout = dynamic_cast<VXWorkoutDocument*>(window->document());
    // parseConfig makes its rows from _metrics, so they are loaded while the page is constructed.
    loadMetrics();
}

VXWorkoutSettingsPage::~VXWorkoutSettingsPage() = default;

// Null without a workout or when its parent document is not an athlete, so callers have to test
// the result.
VXAthleteDocument* VXWorkoutSettingsPage::athlete() const
{
    return _workout ? dynamic_cast<VXAthleteDocument*>(_workout->parentDocument()) : nullptr;
}

bool VXWorkoutSettingsPage::parseConfig()
{
    // Set anew on each call, so the metric rows are not added twice.
    config = baseLayout;
    // The rows lie 1.5 apart: 17.5, 19, 20.5 and so on.
    float y = 17.5f;
    for (size_t i = 0; i < _metrics.size(); ++i) {
        if (i > 0)
            y = roundToFloat(y + 1.5f, -1);
        std::string const& key = _metrics[i].tag();
        // The layout text splits at commas: its numbers are the same in every locale.
        std::string const at = plainDecimalText(static_cast<double>(y));
        // A metric tagged x gets the widgets xlabel, x and xunits, which lets setValid and refresh
        // treat it like the fixed fields.
        config += key + "label, VXStaticTextFieldWidget, 1, " + at + ", 19, 1, right|middle, " +
                  quotedText(_metrics[i].title) + "\n";
        config += key + ", VXTextFieldWidget, 21, " + at + ", 8, 1, limit(8)|decimal, \"\"\n";
        config += key + "units, VXStaticTextFieldWidget, 30, " + at + ", 8, 1, , \"units\"\n";
    }
    return VXDialogPageBase::parseConfig();
}

bool VXWorkoutSettingsPage::validatePage()
{
    // Passes whatever the fields hold: a mark made through setValid does not make this check fail.
    pageValid = true;
    return true;
}

bool VXWorkoutSettingsPage::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (message == "completed")
        for (VXAthleteMetric const& metric : _metrics)
            if (sender == metric.tag()) {
                // The tag is copied and the loop left right after the call, so a handler that
                // reloads _metrics or ends the sender's string leaves no dead reference in use
                // here.
                std::string const key = sender;
                onMetricCompleted(key);
                return true;
            }
    return VXDialogPageBase::action(sender, message, extra);
}

void VXWorkoutSettingsPage::setValid(std::string const& tag, bool valid)
{
    // The mark goes on the label, not on the field. "date" finds "datelabel"; ptss and ctss share
    // "tsslabel", which is found with "tss". A tag without a label is ignored.
    if (auto* label = dynamic_cast<VXStaticTextFieldWidget*>(childWithTag(tag + "label")))
        VXDialogPageBase::setValid(label->tag(), valid);
}

void VXWorkoutSettingsPage::onInitialUpdate(std::string const&)
{
    if (auto* button = dynamic_cast<VXButtonWidget*>(childWithTag("sporttype"))) {
        VXRect r = button->exteriorRect();
        // Adds to the present height, so a second run would make the button taller again.
        r.setHeight(r.height() + 3);
        button->setExteriorRect(r);
    }
    VXDocumentHost* app = theDocumentHost();
    if (auto* zones = dynamic_cast<VXTextEditWidget*>(childWithTag("zones")); zones && app)
        zones->setAlternateBackgroundColor(app->color(static_cast<VXPlatform::ColorEnum>(17)));
    refresh();
}

void VXWorkoutSettingsPage::fillNotes()
{
    auto* notes = dynamic_cast<VXTextEditWidget*>(childWithTag("notes"));
    if (!notes || !_workout)
        return;
    // Cleared first because the notes below are appended; a second refresh would otherwise repeat
    // them.
    notes->setText(std::string());
    for (auto it = _workout->beginNote(); it != _workout->endNote(); ++it) {
        std::string body = it->body();
        trim(body);
        if (body.empty())
            continue;
        // The markup of a heading carries its note's tag, while the closing line further down
        // carries newnotetag, which tells the two apart.
        notes->addText("\x1bR\x1b<" + it->tag() + ">" + it->heading() + "\x1b<>\x1bN\n", nullptr);
        notes->addText(body + "\n\n", nullptr);
    }
    // The line for a new note is added only below existing notes; with none, the box stays empty.
    if (VXAthleteDocument* owner = athlete(); owner && !notes->text().empty())
        notes->addText("\x1bR\x1b<newnotetag>" + stringFormat("%s wrote just now:", owner->formattedName().c_str()) +
                           "\n\x1b<>\x1bN",
                       nullptr);
    // A selection of length 0 at the end puts the cursor behind all the text.
    notes->setSelection(static_cast<unsigned int>(notes->text().size()), 0);
}

void VXWorkoutSettingsPage::refresh()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!_workout || !home)
        return;
    updateSportType();
    setStringValue("title", _workout->workoutTitleNoDefault());
    setStringValue("code", _workout->workoutCode());
    setStringValue("desc", _workout->description());
    setDateTimeValue("date", _workout->dateTime());
    setTokenValue("tags", _workout->tags());
    fillNotes();
    setNumberValue("ptss", vTSS, _workout->plannedTss());
    setNumberValue("pduration", vTOTALDURATION, _workout->plannedDuration());
    setNumberValue("pdistance", vDISTANCE, _workout->plannedDistance());
    setNumberValue("pwork", vWORK, _workout->plannedWork());
    if (auto* all = dynamic_cast<VXWorkoutRangeItem*>(_workout->findRangeByTag(rALL))) {
        // A start of DBL_MAX marks a range that has none. Only a range with a start offers its own
        // figures as placeholders for the overrides.
        if (all->from() != DBL_MAX) {
            setNumberValueWithPlaceholder("ctss", vTSS, _workout->overrideTss(), all->tss());
            setNumberValueWithPlaceholder("cduration", vRECORDINGDURATION, _workout->overrideDuration(),
                                          all->recordingDuration());
            setNumberValueWithPlaceholder("cdistance", vDISTANCE, _workout->overrideDistance(), all->distance());
            setNumberValueWithPlaceholder("cwork", vWORK, _workout->overrideWork(), all->work());
        } else {
            setNumberValue("ctss", vTSS, _workout->overrideTss());
            setNumberValue("cduration", vRECORDINGDURATION, _workout->overrideDuration());
            setNumberValue("cdistance", vDISTANCE, _workout->overrideDistance());
            setNumberValue("cwork", vWORK, _workout->overrideWork());
        }
    }
    std::pair<char const*, std::string const*> const units[] = {
        {"tssunits", &vTSS}, {"durationunits", &vTOTALDURATION}, {"distanceunits", &vDISTANCE}, {"workunits", &vWORK}};
    for (auto const& [tag, variable] : units)
        if (auto* label = dynamic_cast<VXStaticTextFieldWidget*>(childWithTag(tag)))
            label->setText(_workout->unitsForVariable(*variable)->name());
    // Walks a copy, so updateMetric may change _metrics without breaking the loop.
    for (VXAthleteMetric const& metric : std::vector<VXAthleteMetric>(_metrics))
        updateMetric(metric.tag());
    // Only a stored "0" hides the group, so it is shown until the user's state says otherwise.
    showGroup("descgroup", home->widgetState("descgroup")["visible"] != "0");
    // The action map leads this to onDescChanged, as if the text just filled in had been typed.
    postAction("desc", "changed", "");
    showGroup("notesgroup", home->widgetState("notesgroup")["visible"] != "0");
    postAction("notes", "changed", "");
    if (athlete())
        fillZonesPullDown();
    VXFont* small = app->font(90, false, false, false);
    // The length test has to come first, as it keeps the start position from wrapping below zero.
    // "tssunits" matches; "units" alone does not.
    for (VXDialogItem const& item : std::vector<VXDialogItem>(items))
        if (item.tag().size() > 5 && item.tag().compare(item.tag().size() - 5, 5, "units") == 0)
            if (auto* label = dynamic_cast<VXStaticTextFieldWidget*>(childWithTag(item.tag())))
                label->setFont(small);
}

void VXWorkoutSettingsPage::setDocumentModified()
{
    VXDocumentHost* app = theDocumentHost();
    if (!_workout)
        return;
    _workout->setDocumentModified(true);
    auto* all = dynamic_cast<VXWorkoutRangeItem*>(_workout->findRangeByTag(rALL));
    // Only a range without a start has its metrics updated here; one with a start is left as it
    // is.
    if (all && all->from() == DBL_MAX)
        _workout->updateRangeMetrics(all);
    // The change goes upward in order: the athlete takes in the workout and updates its metrics
    // before the home document takes in the athlete, which would otherwise pass on old figures.
    if (VXAthleteDocument* owner = athlete()) {
        owner->safeUpdateFromChildDocument(_workout);
        owner->updateMetrics(1);
        if (VXHomeDocument* home = app ? app->homeDocument() : nullptr)
            home->safeUpdateFromChildDocument(owner);
    }
    // Names the changed workout, which onUpdateWidgets compares with its own. It lives on the
    // stack, so a receiver may use it only during the call.
    VXDocumentWrapper wrapper(_workout);
    _workout->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
}

void VXWorkoutSettingsPage::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXDocumentHost* app = theDocumentHost();
    // A notice arriving on another thread is dropped, not queued, so the widgets are not touched
    // from there.
    if (!app || !app->isMainThread())
        return;
    // The workout is closing: the page stops touching it.
    if ((hints & HINT_DOCUMENTCLOSING) && _workout && extra == static_cast<VXObject*>(_workout))
        _workout = nullptr;
    // Comes after a closing workout has been let go, so anything the base calls on this page
    // already finds _workout null.
    VXCustomWidget::onUpdateWidgets(hints, extra);
    if (!(hints & HINT_DOCUMENTCHANGED))
        return;
    auto* wrapper = dynamic_cast<VXDocumentWrapper*>(extra);
    // A notice that names no document refreshes the page too; one that names another document is
    // ignored.
    VXDocumentBase const* named = wrapper ? wrapper->doc() : nullptr;
    if (!named || named == _workout)
        refresh();
}

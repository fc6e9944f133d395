/*
 * Shows and edits the settings of the window's athlete: personal data, service link, training
 * levels and a collapsible section for each dated metric. The sports in use decide what
 * loadMetrics() lists; parseConfig() turns the list into layout text, and onInitialUpdate() ties a
 * grid and a chart to each section before refresh() fills the fixed fields. Later hints refresh
 * those fields or, when the sports change, rebuild the page. The list has to be loaded before the
 * widgets are built, because widget tags such as "weightgrid" come from it.
 */
#include "settings/VXAthleteSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "charts/VXAthleteGraphConfig.h"
#include "chartviews/VXAthleteGraphWidget.h"
#include "dialogs/VXViewDialog.h"
#include "home/VXHomeDocument.h"
#include "home/VXQuenlorAccount.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXScrollingPanel.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "settings/VXMetricGridDataSource.h"
#include "ui/VXDateTimeWidget.h"
#include "ui/VXGroupBoxWidget.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXStaticWidget.h"
#include "ui/VXTextEditWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXVirtualGridWidget.h"

#include <charconv>
#include <cstdlib>
#include <limits>

VX_BEGIN_ACTIONMAP(VXAthleteSettingsPage, VXCustomWidget)
    VX_ACTION("", "initialupdate", onInitialUpdate)
    VX_ACTION("first", "changed", onFirstChanged)
    VX_ACTION("last", "changed", onLastChanged)
    VX_ACTION("gender", "changed", onGenderChanged)
    VX_ACTION("dob", "changed", onBirthDateChanged)
    VX_ACTION("qlbutton", "clicked", onQuenlorAthleteClicked)
    VX_ACTION("tags", "changed", onTagsChanged)
    VX_ACTION("tags", "tokenchanged", onTagsToken)
    VX_ACTION("tags", "autocomplete", onTagsAutocomplete)
    VX_ACTION("zonespulldown", "changed", onZonesChanged)
    VX_ACTION("photo", "clicked", onPhotoClicked)
    VX_ACTION("", "resizezones", onResizeZones)
VX_END_ACTIONMAP()

namespace {

// The part that does not depend on the sports in use. The last field of the gender line holds its
// choices in pairs of tag and title, as in "male|Male".
char const* const kFixedLayout =
    "photo, VXStaticWidget, 1, 1, 12, 4.5, , \"\"\n"
    "firstlabel, VXStaticTextFieldWidget, 16, 1, 12, 1, right|middle, \"First name\"\n"
    "first, VXTextFieldWidget, 30, 1, 24, 1, limit(100), \"\"\n"
    "lastlabel, VXStaticTextFieldWidget, 16, 2.5, 12, 1, right|middle, \"Last name\"\n"
    "last, VXTextFieldWidget, 30, 2.5, 24, 1, limit(100), \"\"\n"
    "doblabel, VXStaticTextFieldWidget, 56, 1, 12, 1, right|middle, \"Date of birth\"\n"
    "dob, VXDateTimeWidget, 70, 1, 14, 1, , \"\"\n"
    "genderlabel, VXStaticTextFieldWidget, 56, 2.5, 12, 1, right|middle, \"Gender\"\n"
    "gender, VXPullDownWidget, 70, 2.5, 14, 1, , \"male|Male|female|Female\"\n"
    "tagslabel, VXStaticTextFieldWidget, 8, 4, 20, 1, right|middle, \"Tags\"\n"
    "tags, VXTokenFieldWidget, 30, 4, 54, 1, , \"\"\n"
    "qllabel, VXStaticTextFieldWidget, 8, 5.5, 20, 1, right|middle, \"Quenlor Athlete\"\n"
    "ql, VXTextFieldWidget, 30, 5.5, 39, 1, disable, \"\"\n"
    "qlbutton, VXButtonWidget, 70, 5.5, 14, 1, , \"Edit\"\n"
    "zonesgroup, VXStaticTextFieldWidget, 4, 7, 24, 11.5, right|middle, \"Training Levels\"\n"
    "zonespulldown, VXPullDownWidget, 30, 7, 54, 1.5, , \"\"\n"
    "zones, VXTextEditWidget, 4, 8.5, 80, 10, disable, \"\"\n";

// The fixed part ends at 18.5, where the zones box that starts at 8.5 with a height of 10 stops,
// so the sections begin just below. A section box is 11.5 high, which at a pitch of 12 leaves a
// gap of 0.5; the second one starts at 31.25.
constexpr float kFirstSectionY = 19.25f;
constexpr float kSectionPitch = 12;

// "%f" in every locale: the layout text is read back by the dialog engine.
std::string sixDecimals(double value)
{
    char text[64];
    // to_chars writes no terminating zero, so the end has to be taken from result.ptr. A value of
    // 12 gives "12.000000".
    auto const result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Quotes are not allowed in a layout text's field; titles are ours, but stay safe.
std::string quotedText(std::string const& text)
{
    // A quote would end the field early and a line break would end the widget's line, so each
    // becomes a space.
    std::string safe = text;
    for (char& c : safe)
        if (c == '"' || c == '\n' || c == '\r')
            c = ' ';
    return "\"" + safe + "\"";
}


// Null without a document host, so the uses below test it first.
VXHomeDocument* home()
{
    VXDocumentHost* app = theDocumentHost();
    return app ? app->homeDocument() : nullptr;
}

} // namespace

VXAthleteSettingsPage::VXAthleteSettingsPage(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max())
{
    // In a window that shows something other than an athlete the cast gives null, and the page
    // then stays empty.
    if (auto* rootWidget = dynamic_cast<VXRootWidget*>(root()))
        athleteDocument = dynamic_cast<VXAthleteDocument*>(rootWidget->document());
    // Has to happen before the layout text is parsed, as parseConfig() writes one section for each
    // metric.
    loadMetrics();
}

VXAthleteSettingsPage::~VXAthleteSettingsPage()
{
    // The grids go with the children, after the members: they must not keep a source that is gone.
    for (auto it = beginChild(); it != endChild(); ++it)
        if (auto* grid = dynamic_cast<VXVirtualGridWidget*>(*it))
            grid->setDataSource(nullptr);
}

// Puts the athlete's unique name in front of the word, so that the home document can hold separate
// page state for each athlete: the name "a1" and the word "zones" give "a1|zones". Empty without
// an athlete.
std::string VXAthleteSettingsPage::stateKey(char const* word) const
{
    return athleteDocument ? athleteDocument->uniqueName() + "|" + word : std::string();
}

// --- Layout text ---

bool VXAthleteSettingsPage::parseConfig()
{
    // Starts again from the fixed text, so that a second parse after a change of sports does not
    // append the sections twice.
    config = kFixedLayout;
    for (size_t i = 0; i < metrics.size(); ++i) {
        std::string const& tag = metrics[i].tag();
        // For i = 2 the box starts at 19.25 + 2 * 12 = 43.25. Its grid and chart start 1.5 lower,
        // under the title, and end level with the box at 54.75.
        double const top = kFirstSectionY + kSectionPitch * static_cast<double>(i);
        // prepareSection() finds the three widgets by the same suffixes, "group", "grid" and
        // "chart".
        config += tag + "group,  VXGroupBoxWidget,        3, " + sixDecimals(top) + ", 81,  11.5, right|middle, " +
                  quotedText(metrics[i].title) + "\n";
        config += tag + "grid,   VXVirtualGridWidget,     4, " + sixDecimals(top + 1.5) + ", 24,  10,   , \"\"\n";
        config += tag + "chart,  VXAthleteGraphWidget,   28, " + sixDecimals(top + 1.5) + ", 57,  10,   , \"\"\n";
    }
    // The base works on config, so the text has to be complete by now.
    return VXDialogPageBase::parseConfig();
}

// --- Initial update ---

void VXAthleteSettingsPage::onInitialUpdate(std::string const&)
{
    // The latest birth date that can be picked is yesterday.
    if (auto* dob = dynamic_cast<VXDateTimeWidget*>(childWithTag("dob"))) {
        VXDate yesterday = VXDate::currentDate();
        yesterday--;
        dob->setMaxDate(yesterday);
    }
    VXDocumentHost* app = theDocumentHost();
    if (auto* zones = dynamic_cast<VXTextEditWidget*>(childWithTag("zones")); zones && app)
        zones->setAlternateBackgroundColor(app->color(VXPlatform::ColorEditorBackgroundAlternate));

    if (auto* pulldown = dynamic_cast<VXPullDownWidget*>(childWithTag("zonespulldown"))) {
        VXTagSet const sports = athleteDocument ? athleteDocument->sportTypesInUse() : VXTagSet();
        // Puts a separator before a group unless the list is still empty. With no bike, run or
        // walk sport in use, the group starting with "cogganhr" opens the list and gets none.
        auto addGroup = [&](std::initializer_list<char const*> tags) {
            if (pulldown->count() > 0)
                pulldown->addSeparator();
            for (char const* tag : tags)
                pulldown->addChoice(tag, zoneTitleFromTag(tag));
        };
        if (sports.count("Road Bike") || sports.count("Mountain Bike"))
            addGroup({"cogganoptimized", "cogganclassic"});
        if (sports.count("Run") || sports.count("Walk"))
            addGroup({"pzipace", "frielpace"});
        addGroup({"cogganhr", "frielhr", "usachr", "bcfhr"});
        if (pulldown->count() > 0)
            pulldown->addSeparator();
        pulldown->addChoice("hidezones", translate("Hide Training Levels"));
        // Without an athlete there is no state to read or write: the page stays empty.
        if (athleteDocument && home()) {
            std::string const remembered = home()->widgetState("zonesgroup")[stateKey("zones")];
            // Raised only around the selection made by code, to tell it from a choice made by the
            // person.
            _fillingZones = true;
            // The remembered tag can be missing from the list: it is empty before a first choice,
            // and "frielpace" is not offered once neither Run nor Walk is in use. The first entry
            // is selected then.
            if (!pulldown->setSelectionByTag(remembered))
                pulldown->setSelectionByIndex(0);
            _fillingZones = false;
        }
    }

    for (VXAthleteMetric const& metric : metrics)
        prepareSection(metric);

    if (athleteDocument)
        refresh();
    onTagsChanged("");
    // Runs after the sections have been shown or collapsed, as that decides the height to fit.
    resizePanelToFit();
}

// Sets up one metric's group box, grid and chart, found by the metric's tag plus a suffix. A
// widget that is not there is skipped without affecting the others.
void VXAthleteSettingsPage::prepareSection(VXAthleteMetric const& metric)
{
    std::string const& tag = metric.tag();
    if (auto* group = dynamic_cast<VXGroupBoxWidget*>(childWithTag(tag + "group"))) {
        float const average = characterWidth();
        group->setColumnAlignment(0, HorzAlignRight);
        // Widths are counted in character widths, so they follow the font.
        group->setColumnWidth(0, 25 * average);
        group->setText(1, "");
        group->setColumnWidth(1, 2 * average);
        group->setText(2, "");
    }
    if (auto* grid = dynamic_cast<VXVirtualGridWidget*>(childWithTag(tag + "grid"))) {
        grid->setHeaderVisible(false);
        grid->addColumn("date", ColumnTypeDate, ColumnAlignLeft, "DATE", 12);
        grid->addColumn(tag, ColumnTypeNumber, ColumnAlignRight, "VALUE", 10);
        grid->enableButton(xGRIDADDBUTTON, true);
        grid->enableButton(xGRIDDELETEBUTTON, false);
        // The page owns the source and the grid is given a plain pointer. Holding it by unique_ptr
        // keeps its address fixed when the vector grows, so the pointers given to earlier grids
        // stay good.
        _dataSources.push_back(std::make_unique<VXMetricGridDataSource>(athleteDocument, tag));
        grid->setDataSource(_dataSources.back().get());
        grid->redraw();
        // Brings a selection that lies past the last row back to the first one; an empty grid is
        // left alone.
        if (grid->rowCount() > 0 && grid->selectedRow() >= grid->rowCount())
            grid->selectRow(0, false);
    }
    if (auto* chart = dynamic_cast<VXAthleteGraphWidget*>(childWithTag(tag + "chart"))) {
        VXAthleteGraphConfig config;
        config.setTag("\t" + tag + "chart");
        auto series = config.newDataSeries();
        series->setTitle(metric.title);
        if (athleteDocument) {
            // Units are set only where the athlete has some for the variable, so the null test is
            // needed for both axes.
            if (VXUnits const* units = athleteDocument->unitsForVariable("date"))
                series->setUnitsxTag(units->tag());
            if (VXUnits const* units = athleteDocument->unitsForVariable(tag))
                series->setUnitsyTag(units->tag());
        }
        // The expression is the same variable tag that the grid's source was given, so chart and
        // grid show the same metric.
        series->setExpr(tag);
        series->setColor(colorMicrosoftOrange);
        series->setChartType("squareline");
        chart->setPanelConfig(&config);
    }
    // The athlete's remembered state; sections start collapsed.
    if (athleteDocument && home()) {
        // atoi gives 0 for an empty text, so a section whose state was never stored comes up
        // collapsed.
        std::string const stored = home()->widgetState(tag + "group")[stateKey("visible")];
        showGroup(tag + "group", std::atoi(stored.c_str()) != 0);
    } else {
        showGroup(tag + "group", false);
    }
}

// --- Refresh ---

void VXAthleteSettingsPage::refresh()
{
    if (!athleteDocument)
        return;
    // Overwrites the fields from the document, so it can be repeated: the initial update and later
    // hints both come here.
    setStringValue("first", athleteDocument->firstName());
    setStringValue("last", athleteDocument->lastName());
    setStringValue("gender", athleteDocument->gender());
    setDateValue("dob", athleteDocument->dateOfBirth());
    setTokenValue("tags", athleteDocument->tags());

    if (auto* photo = dynamic_cast<VXStaticWidget*>(childWithTag("photo"))) {
        VXDocumentHost* app = theDocumentHost();
        if (!athleteDocument->photoPath().empty() && app) {
            // The photo's path is stored relative to the athlete's directory and has to be joined
            // with it first.
            photo->setImageUsingPath(app->appendToPath(athleteDocument->absoluteDirectory(), athleteDocument->photoPath()));
            // The oval is cut to the size of the widget, and only after the image has been set.
            photo->cropImageToOval(photo->exteriorRect().size());
        } else {
            photo->setImageUsingResource("icon_256x256.png", colorClear);
        }
        photo->layout(false);
    }
    setStringValue("ql", linkText());
    updateLevels();
}

std::string VXAthleteSettingsPage::linkText() const
{
    // Read without a null test, as refresh() has already ruled out a missing athlete before
    // calling.
    int const linked = athleteDocument->qlLinkedAthleteId();
    if (linked == 0)
        return translate("Do not sync");
    std::string text = athleteDocument->qlLinkedAthleteFirstName();
    std::string const last = athleteDocument->qlLinkedAthleteLastName();
    if (!text.empty() && !last.empty())
        text += " ";
    text += last;
    // An imported link may carry no name at all, and the text would then begin with the account
    // alone.
    if (text.empty() && linked == -1)
        text = translate("Imported from ZYL3");
    VXQuenlorAccount account;
    if (VXHomeDocument* homeDocument = home())
        homeDocument->quenlorAccountForUserName(athleteDocument->qlAccountUserName(), account);
    // With the names "A" and "B" and an account "ab" that may only download, the untranslated
    // result is "A B (via ab, Download Only)".
    if (!text.empty())
        text += " ";
    text += "(via " + account.userName();
    if (account.canUpload() && account.canDownload())
        text += translate(", Upload & Download");
    else if (account.canDownload())
        text += translate(", Download Only");
    else if (account.canUpload())
        text += translate(", Upload Only");
    else
        text += translate(", Cannot Sync");
    return text + ")";
}

// --- Hints ---

void VXAthleteSettingsPage::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXDocumentHost* app = theDocumentHost();
    // Widgets belong to the main thread; a hint that arrives on another one is dropped, not
    // queued.
    if (!app || !app->isMainThread())
        return;
    VXCustomWidget::onUpdateWidgets(hints, extra);
    if (hints & HINT_ATHLETECHANGED)
        refresh();
    // A login can change what the account may do, and the link text shows those rights.
    if (hints & HINT_QUENLORLOGIN)
        refresh();
    // Only a page placed directly in a VXViewDialog rebuilds itself.
    if ((hints & HINT_SPORTTYPESCHANGED) && dynamic_cast<VXViewDialog*>(parent())) {
        // Comes first, as the rebuild below takes its sections from this list.
        loadMetrics();
        // A grid's button bar is the page's child too, and the grid deletes it: both must not
        // wait for the deferred deletion of the old children.
        std::vector<VXVirtualGridWidget*> grids;
        // The grids are gathered before their buttons are removed, because removing them changes
        // the very child list that is walked here.
        for (auto it = beginChild(); it != endChild(); ++it)
            if (auto* grid = dynamic_cast<VXVirtualGridWidget*>(*it))
                grids.push_back(grid);
        for (VXVirtualGridWidget* grid : grids)
            grid->removeAllButtons();
        initialize();
        // The number of sections may have changed, so the surrounding dialog has to be laid out
        // again.
        if (auto* frame = dynamic_cast<VXViewDialog*>(parent()))
            frame->layout(false);
    }
}

void VXAthleteSettingsPage::loadMetrics()
{
    // The order of the entries is the order of the sections on the page. Weight and the two heart
    // rates are listed for everyone, and sports add their own: Run alone gives weight, tpace, mhr,
    // thr.
    metrics.clear();
    // Without an athlete the set is empty, which leaves just the three general metrics.
    VXTagSet const sports = athleteDocument ? athleteDocument->sportTypesInUse() : VXTagSet();
    bool const bike = sports.count("Road Bike") || sports.count("Mountain Bike");
    bool const run = sports.count("Run") || sports.count("Walk");
    bool const swim = sports.count("Swim") > 0;
    // The key names the athlete's variable and also begins the tags of the section's widgets, so
    // no two metrics may share one.
    metrics.emplace_back("weight", "Weight");
    if (bike)
        metrics.emplace_back("sftp", "FTP");
    if (run)
        metrics.emplace_back("tpace", "Threshold Run Pace");
    if (swim)
        metrics.emplace_back("tswimpace", "Threshold Swim Pace");
    metrics.emplace_back("mhr", "Max Heart Rate");
    metrics.emplace_back("thr", "Threshold Heart Rate");
    // Bike is tested a second time so that the cadence comes after the heart rates instead of next
    // to FTP.
    if (bike)
        metrics.emplace_back("tcadence", "Threshold Cadence");
}

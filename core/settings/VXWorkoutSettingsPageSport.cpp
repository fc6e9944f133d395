/*
 * Covers the sport button with its menu and the training levels, which depend on the sport, the
 * athlete and the workout's date. A new sport rebuilds the metric rows and the page. The chosen
 * level scheme is kept in the home document's "zonesgroup" state under zonesKey, and updateLevels
 * turns it into text for the zones box. Whether the levels are shown is kept there too, under a
 * key of its own.
 */
#include "settings/VXWorkoutSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "dialogs/VXViewDialog.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "settings/VXEntryHelpers.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXMenuItem.h"
#include "ui/VXPopupMenu.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "workout/VXDocumentWrapper.h"
#include "workout/VXWorkoutDocument.h"

#include <memory>

namespace {

// The button's face: the sub-sports with icons of their own first, then the sport levels.
char const* sportImage(std::string const& sportType)
{
    // Checked before the sport levels because the lookup below sees only the broader sport and
    // could not tell these apart. The table holds addresses of the global names, so it copies no
    // strings.
    static std::pair<std::string const*, char const*> const subsports[] = {
        {&sportMOUNTAINBIKE, "MountainBikeNeg.pdf"},
        {&sportWALK, "WalkNeg.pdf"},
        {&sportDAYOFF, "DayOffNeg.pdf"},
        {&sportSTRENGTH, "StrengthNeg.pdf"}};
    for (auto const& [name, image] : subsports)
        if (sportType == *name)
            return image;
    std::string const& level = subsportToSport(sportType);
    static std::pair<std::string const*, char const*> const levels[] = {
        {&xBIKE, "BikeNeg.pdf"}, {&xRUN, "RunNeg.pdf"}, {&xSWIM, "SwimNeg.pdf"}, {&xROW, "RowNeg.pdf"},
        {&xSKI, "SkiNeg.pdf"}};
    for (auto const& [name, image] : levels)
        if (level == *name)
            return image;
    return "OtherNeg.pdf";
}

} // namespace

std::string VXWorkoutSettingsPage::zoneTitleFromTag(std::string const& key)
{
    // The caller owns the calculator, hence the unique_ptr. It is created only to ask for its
    // title, and a null one gives an empty title.
    std::unique_ptr<VXTrainingLevelCalculatorBase> scheme(trainingLevelsCalculator(key));
    return scheme ? scheme->title() : std::string();
}

std::string VXWorkoutSettingsPage::zonesKey() const
{
    VXAthleteDocument* owner = athlete();
    if (!owner || !_workout)
        return std::string();
    // One entry for each athlete and sport level, so sub-sports that map to the same level share
    // their scheme.
    return stringFormat("%s|zones|%s", owner->uniqueName().c_str(), subsportToSport(_workout->sportType()).c_str());
}

void VXWorkoutSettingsPage::updateSportType()
{
    if (!_workout)
        return;
    std::string const sport = _workout->sportType();
    if (auto* text = dynamic_cast<VXStaticTextFieldWidget*>(childWithTag("sporttypetext")))
        text->setText(sport);
    if (auto* button = dynamic_cast<VXButtonWidget*>(childWithTag("sporttype"))) {
        button->setBorderMask(0);
        button->setImageUsingResource(sportImage(sport));
    }
}

void VXWorkoutSettingsPage::onSportTypeClicked(std::string const&)
{
    VXDocumentHost* app = theDocumentHost();
    auto* button = dynamic_cast<VXButtonWidget*>(childWithTag("sporttype"));
    if (!button || !_workout || !app)
        return;
    std::string const current = _workout->sportType();
    auto item = [&current](std::string const& sport) {
        return VXMenuItem(sport, sport, sport == current ? 2u : 0u);
    };
    VXMenuItem bike(sportROADBIKE, sportROADBIKE, 0);
    bike.addItem(item(sportROADBIKE));
    bike.addItem(item(sportMOUNTAINBIKE));
    VXMenuItem run(sportRUN, sportRUN, 0);
    run.addItem(item(sportRUN));
    run.addItem(item(sportWALK));
    VXMenuItem other(sportOTHER, sportOTHER, 0);
    other.addItem(item(sportSTRENGTH));
    other.addItem(item(sportDAYOFF));
    other.addItem(item(sportOTHER));
    VXPopupMenu menu;
    menu.setTag("sporttypepopup");
    // The braces copy bike, run and other, so their submenus must be complete before this loop.
    for (VXMenuItem const& entry : {bike, run, item(sportSWIM), item(sportROW), item(sportXCSKI), other})
        menu.addItem(entry);
    menu.showMenu(button, app->mousePosition(button), AlignMenuLeft);
}

void VXWorkoutSettingsPage::onSportTypePopup(std::string const& sport)
{
    if (!_workout || sport == _workout->sportType())
        return;
    VXWorkoutDocument* workout = _workout;
    workout->setSportType(sport);
    setDocumentModified();
    updateSportType();
    // loadMetrics chooses rows by the stored sport, so it has to come after setSportType, and it
    // comes before initialize so that the page is set up with the new list.
    loadMetrics();
    initialize();
    if (auto* frame = dynamic_cast<VXViewDialog*>(parent()))
        frame->layout(false);
    if (_workout) {
        // The wrapper lives on the stack for this one call, so a receiver of the hint must not
        // keep its address.
        VXDocumentWrapper wrapper(_workout);
        _workout->onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
    }
}

void VXWorkoutSettingsPage::fillZonesPullDown()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!_workout || !home)
        return;
    if (auto* pullDown = dynamic_cast<VXPullDownWidget*>(childWithTag("zonespulldown"))) {
        pullDown->removeAll();
        std::string const& level = subsportToSport(_workout->sportType());
        auto addGroup = [&](std::initializer_list<char const*> keys) {
            // A separator goes only between groups. A bike workout gets its two schemes, a
            // separator and the four common ones, while a swim workout starts directly with the
            // four.
            if (pullDown->count() > 0)
                pullDown->addSeparator();
            for (char const* key : keys)
                pullDown->addChoice(key, zoneTitleFromTag(key));
        };
        if (level == xBIKE)
            addGroup({"cogganoptimized", "cogganclassic"});
        else if (level == xRUN)
            addGroup({"pzipace", "frielpace"});
        addGroup({"cogganhr", "frielhr", "usachr", "bcfhr"});
        if (pullDown->count() > 0)
            pullDown->addSeparator();
        pullDown->addChoice("hidezones", "Hide Training Levels");
        std::string const stored = home->widgetState("zonesgroup")[zonesKey()];
        // Showing the first choice when nothing is stored stores nothing.
        _fillingZones = true;
        // Fails when the stored scheme is not among the choices for this sport; the first choice
        // is then shown. Were the flag not set, a selection reported to onZonesChanged would be
        // stored and the levels opened with showZones(true).
        if (!pullDown->setSelectionByTag(stored))
            pullDown->setSelectionByIndex(0);
        _fillingZones = false;
    }
    updateLevels();
}

void VXWorkoutSettingsPage::onZonesChanged(std::string const& choice)
{
    if (_fillingZones)
        return;
    // Returns before anything is stored as the scheme, so the athlete's earlier choice for this
    // sport is kept while the levels are hidden.
    if (choice == "hidezones") {
        showZones(false);
        return;
    }
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!athlete() || !home)
        return;
    if (!choice.empty()) {
        // A reference into the home document's state, so the assignment below is the store itself.
        // The home document is marked only when the choice really differs.
        std::string& stored = home->widgetState("zonesgroup")[zonesKey()];
        if (stored != choice) {
            stored = choice;
            home->setModifiedByWindowSettings();
        }
    }
    updateLevels();
    showZones(true);
}

// Visibility comes in as an argument because showZones needs the height before it switches the
// box. Hidden levels have height 0, shown ones between 3 and 16 lines.
float VXWorkoutSettingsPage::zonesHeight(bool shown)
{
    VXWidgetBase* zones = childWithTag("zones");
    if (!shown || !zones)
        return 0;
    return fittedHeight(zones->contentSize().height(), 3, 16);
}

void VXWorkoutSettingsPage::updateLevels()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    VXAthleteDocument* owner = athlete();
    if (!owner || !home || !_workout)
        return;
    std::string const key = home->widgetState("zonesgroup")[zonesKey()];
    std::unique_ptr<VXTrainingLevelCalculatorBase> scheme(trainingLevelsCalculator(key));
    auto* zones = dynamic_cast<VXTextEditWidget*>(childWithTag("zones"));
    if (!scheme || !zones)
        return;
    // Must run before levelsText. The workout's date is passed so that the levels follow the
    // athlete's values at that time, not today's.
    scheme->calculateLevels(owner, _workout->dateTime().date());
    zones->setText(scheme->levelsText());
    VXRect const interior = zones->interiorRect();
    // Measured after setText, because the height depends on the new content.
    float const height = zonesHeight(zones->visible());
    if (height != interior.height())
        resizeWidget("zones", VXSize(interior.width(), height), true);
}

void VXWorkoutSettingsPage::showZones(bool show)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    VXAthleteDocument* owner = athlete();
    if (!owner || !home)
        return;
    // Kept for each athlete across all sports, unlike the scheme, which has one entry for each
    // sport level.
    home->widgetState("zonesgroup")[owner->uniqueName() + "|visible"] = show ? "1" : "0";
    updateLevels();
    auto* zones = dynamic_cast<VXTextEditWidget*>(childWithTag("zones"));
    if (!zones)
        return;
    // Read only after updateLevels, which may already have resized the box; if it now has the
    // right height, nothing is left to do.
    VXRect const interior = zones->interiorRect();
    float const height = zonesHeight(show);
    if (height == interior.height())
        return;
    if (height == 0) {
        zones->setVisible(false);
        return;
    }
    // Comes before the resize, because resizeWidget moves the widgets below only when the resized
    // one is visible.
    zones->setVisible(true);
    resizeWidget("zones", VXSize(interior.width(), height), true);
}

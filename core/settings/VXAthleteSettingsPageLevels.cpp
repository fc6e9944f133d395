/*
 * Stores the chosen training level scheme, writes out its levels and fits the text box to them.
 * The scheme is kept per athlete in the home document's widget state, and updateLevels and
 * onResizeZones both read it from there, so a choice has to be stored before they run.
 * updateLevels fills the text and then asks for the resize through a posted action, because the
 * height depends on the new text. It also writes today's value of each metric into that metric's
 * group.
 */
#include "settings/VXAthleteSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "calculations/VXTrainingLevelCalculatorBase.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "ui/VXGroupBoxWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextEditWidget.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"

#include <climits>
#include <memory>

namespace {

VXHomeDocument* home()
{
    VXDocumentHost* app = theDocumentHost();
    return app ? app->homeDocument() : nullptr;
}

} // namespace

std::string VXAthleteSettingsPage::zoneTitleFromTag(std::string const& tag)
{
    // The pointer returned is owned and deleted here; a tag without a calculator gives an empty
    // title.
    std::unique_ptr<VXTrainingLevelCalculatorBase> calculator(trainingLevelsCalculator(tag));
    return calculator ? calculator->title() : std::string();
}

void VXAthleteSettingsPage::onZonesChanged(std::string const& extra)
{
    VXHomeDocument* homeDocument = home();
    if (!athleteDocument || !homeDocument)
        return;
    // Filling the page picks the stored zones again: only a different choice is a change.
    std::string& stored = homeDocument->widgetState("zonesgroup")[stateKey("zones")];
    if (stored != extra) {
        // This is a reference into the widget state, so the assignment itself stores the scheme
        // that updateLevels reads back.
        stored = extra;
        if (_fillingZones)
            homeDocument->setModifiedByProgram();
        else
            homeDocument->setModifiedByWindowSettings();
    }
    // Runs for an unchanged choice too, so that filling the page still writes the levels.
    updateLevels();
}

void VXAthleteSettingsPage::updateLevels()
{
    VXHomeDocument* homeDocument = home();
    if (!athleteDocument || !homeDocument)
        return;
    std::string const scheme = homeDocument->widgetState("zonesgroup")[stateKey("zones")];
    // With no scheme stored, the values in the metric groups are left as they are too.
    if (scheme.empty())
        return;
    VXDate const today = VXDate::currentDate();
    if (auto* zones = dynamic_cast<VXTextEditWidget*>(childWithTag("zones"))) {
        std::unique_ptr<VXTrainingLevelCalculatorBase> calculator(trainingLevelsCalculator(scheme));
        if (calculator) {
            calculator->calculateLevels(athleteDocument, today);
            zones->setText(calculator->levelsText());
        } else {
            zones->setText("");
        }
        postAction(tag(), "resizezones", "");
    }
    for (VXAthleteMetric const& metric : metrics) {
        auto* group = dynamic_cast<VXGroupBoxWidget*>(childWithTag(metric.tag() + "group"));
        if (!group)
            continue;
        double const value = athleteDocument->variableValue(metric.tag(), today, false);
        VXUnits const* units = athleteDocument->unitsForVariable(metric.tag());
        group->setText(2, units ? units->scaleAndFormatWithUnits(value, INT_MAX) : std::string());
    }
}

void VXAthleteSettingsPage::onResizeZones(std::string const&)
{
    auto* label = dynamic_cast<VXStaticTextFieldWidget*>(childWithTag("zonesgroup"));
    auto* zones = dynamic_cast<VXTextEditWidget*>(childWithTag("zones"));
    VXDialogItem labelItem, zonesItem;
    if (!label || !zones || !itemForTag("zonesgroup", labelItem) || !itemForTag("zones", zonesItem))
        return;
    VXHomeDocument* homeDocument = home();
    std::string const scheme =
        athleteDocument && homeDocument ? homeDocument->widgetState("zonesgroup")[stateKey("zones")] : std::string();
    bool const shown = scheme != "hidezones";

    VXSize const current = zones->interiorRect().size();
    VXSize content = zones->contentSize();
    // A hidden box counts as empty and so shrinks to one line below.
    if (!shown)
        content = VXSize(content.width(), 0);
    VXDocumentHost* app = theDocumentHost();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    float const line = font ? font->lineHeight() : 0;
    // One line at least and 15 at most: with a 16 pixel line, content of 0, 100 or 400 gives 16,
    // 100 or 240. Without a font the height is 0.
    float const height = std::min(std::max(line, content.height()), 15 * line);
    float const groupTop = label->exteriorRect().y();
    if (height != current.height()) {
        if (zones->visible()) {
            resizeWidget("zones", VXSize(current.width(), height));
        } else {
            // The widgets below have already closed up over a hidden box, so only its own height
            // is set; the move that shows it again counts the new height.
            VXRect rect = zones->exteriorRect();
            rect.setHeight(height);
            zones->setExteriorRect(rect);
        }
    }
    if (shown != zones->visible()) {
        VXRect const edit = zones->exteriorRect();
        // The part of the group below its first row. With the group at 100, a box at 130 that is
        // 16 high and a 24 pixel row, 146 - 100 - 24 moves the lower widgets by 22. The box is
        // read after its height change, which this distance must include.
        float const delta = edit.y() + edit.height() - groupTop - rowUnit();
        VXRect const group(labelItem.x, labelItem.y, labelItem.width, labelItem.height);
        for (VXDialogItem const& item : dialogItems()) {
            if (item.tag() == "zonesgroup")
                continue;
            VXWidgetBase* widget = childWithTag(item.tag());
            if (!widget)
                continue;
            if (VXRect(item.x, item.y, item.width, item.height).intersects(group)) {
                widget->setVisible(shown);
            } else if (item.y >= labelItem.y + labelItem.height) {
                VXRect rect = widget->exteriorRect();
                float const step = static_cast<float>(roundToInt(delta));
                rect.setY(rect.y() + (shown ? step : -step));
                widget->setExteriorRect(rect);
            }
        }
    }
    resizePanelToFit();
}

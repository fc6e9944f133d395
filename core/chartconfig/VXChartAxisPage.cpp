/*
 * Edits one chart axis: its label check box and its upper and lower bounds, each automatic or
 * typed. A derived page supplies the axis and the bounds now drawn; the code here moves values
 * between them and the controls. A handler compares a control with the stored value, writes a
 * difference through the axis setter and ends in axisChanged(), which refills the controls and
 * reports the edit. DBL_MAX stands for no number, and as a stored bound it means automatic
 * scaling.
 */
#include "chartconfig/VXChartAxisPage.h"

#include "charts/VXAxisConfig.h"
#include "charts/VXGraphConfig.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "settings/VXEntryHelpers.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"

#include <cfloat>
#include <climits>

VX_BEGIN_ACTIONMAP(VXChartAxisPage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_ACTION("label", "clicked", onLabel)
VX_ACTION("autoscalemax", "clicked", onAutoScaleMax)
VX_ACTION("maxscale", "completed", onEditedMaxScale)
VX_ACTION("autoscalemin", "clicked", onAutoScaleMin)
VX_ACTION("minscale", "completed", onEditedMinScale)
VX_END_ACTIONMAP()

namespace {

// The home document's units take precedence; the application's are asked only when there is no
// home document. Without a host the result is null, which the users of the units check for.
VXUnits const* homeUnits(std::string const& unitTag)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (home)
        return home->unitsWithTag(unitTag);
    return app ? app->unitsWithTag(unitTag) : nullptr;
}

} // namespace

std::string VXChartAxisPage::commonLayout(char const* axis)
{
    // A row gives tag, widget class, x, y, width, height, style and text. The tags must match the
    // action map and the names showBound() builds from a prefix, such as "max" + "scaleunits".
    return stringFormat("pagetitle, VXStaticTextFieldWidget, 0, 0, 50, 1, center, \"%s Axis Settings\"\n"
                        "label, VXButtonWidget, 1, 2, 32, 1, check, \"Show %s axis label\"\n"
                        "autoscalemax, VXButtonWidget, 1, 3.5, 32, 1, check, \"Automatic Maximum\"\n"
                        "maxscalelabel, VXStaticTextFieldWidget, 0, 4.7, 12, 1, right, \"Maximum\"\n"
                        "maxscale, VXTextFieldWidget, 13, 4.7, 10, 1, right, \"\"\n"
                        "maxscaleunits, VXStaticTextFieldWidget, 24, 4.7, 20, 1, left, \"units\"\n"
                        "autoscalemin, VXButtonWidget, 1, 6.5, 32, 1, check, \"Automatic Minimum\"\n"
                        "minscalelabel, VXStaticTextFieldWidget, 0, 7.7, 12, 1, right, \"Minimum\"\n"
                        "minscale, VXTextFieldWidget, 13, 7.7, 10, 1, right, \"\"\n"
                        "minscaleunits, VXStaticTextFieldWidget, 24, 7.7, 20, 1, left, \"units\"\n",
                        axis, axis);
}

// The units are looked up once, here, and the page keeps the pointer without owning it.
VXChartAxisPage::VXChartAxisPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                                 std::string const& unitTag, VXCustomWidget* chartWidget)
    : VXChartPageBase(parent, tag, chart, chartWidget), _units(homeUnits(unitTag))
{
}

VXChartAxisPage::~VXChartAxisPage() = default;

VXUnits const* VXChartAxisPage::unitsForEditing() const
{
    return _units;
}

void VXChartAxisPage::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    // Widgets are touched on the main thread only, so a hint that arrives on another thread is
    // dropped, for the base class too.
    VXDocumentHost* app = theDocumentHost();
    if (!app || !app->isMainThread())
        return;
    // A new layout can move the automatic bounds, which the fields display.
    if (hints & HINT_GRAPHLAYOUTCHANGED)
        update();
    VXCustomWidget::onUpdateWidgets(hints, extra);
}

void VXChartAxisPage::onInitialUpdate(std::string const&)
{
    update();
}

void VXChartAxisPage::showBound(char const* prefix, double stored, double drawn)
{
    std::string const name(prefix);
    VXUnits const* editing = unitsForEditing();
    if (auto* box = dynamic_cast<VXButtonWidget*>(childWithTag("autoscale" + name)); box && editing) {
        // An automatic bound shows the value drawn now in disabled controls, a typed one the
        // stored value in enabled controls. With stored DBL_MAX and drawn 312 the box is ticked
        // and the field shows 312 in the editing units; with neither number the field is empty.
        bool const automatic = stored == DBL_MAX;
        box->setSelected(automatic);
        for (std::string const suffix : {"scalelabel", "scale", "scaleunits"})
            setWidgetEnabled(name + suffix, !automatic);
        double const shown = automatic ? drawn : stored;
        setStringValue(name + "scale", shown == DBL_MAX ? std::string() : editing->scaleAndFormat(shown, INT_MAX));
    }
    if (auto* units = dynamic_cast<VXStaticTextFieldWidget*>(childWithTag(name + "scaleunits")); units && editing)
        units->setText(editing->name());
}

void VXChartAxisPage::update()
{
    VXAxisConfig* axis = axisConfig();
    if (!axis)
        return;
    if (auto* label = dynamic_cast<VXButtonWidget*>(childWithTag("label")))
        label->setSelected(axis->displayLabel());
    // Both start as DBL_MAX, so an automatic side that drawnBounds() leaves unset shows as empty.
    double lower = DBL_MAX;
    double upper = DBL_MAX;
    drawnBounds(lower, upper);
    showBound("max", axis->maxScaleX(), upper);
    showBound("min", axis->minScaleX(), lower);
}

bool VXChartAxisPage::storeCheck(std::string const& tag, bool stored, void (VXAxisConfig::*setter)(bool))
{
    VXAxisConfig* axis = axisConfig();
    auto* box = dynamic_cast<VXButtonWidget*>(childWithTag(tag));
    // An unchanged box neither calls the setter nor reports a change; true is returned only after
    // a write.
    if (!axis || !box || box->selected() == stored)
        return false;
    (axis->*setter)(box->selected());
    axisChanged();
    return true;
}

void VXChartAxisPage::onLabel(std::string const&)
{
    if (VXAxisConfig* axis = axisConfig())
        storeCheck("label", axis->displayLabel(), &VXAxisConfig::setDisplayLabel);
}

double VXChartAxisPage::fieldValue(char const* tag, double stored, bool& readable)
{
    // Through readable the caller learns whether the result came from the field or is the
    // fallback. Missing units count as unreadable, because the text cannot be converted without
    // them.
    double value = DBL_MAX;
    VXUnits const* editing = unitsForEditing();
    readable = editing && readNumberEntry(*editing, stringValue(tag), false, value) != NumberEntry::Unreadable;
    return readable ? value : stored;
}

void VXChartAxisPage::onAutoScale(bool maximum)
{
    VXAxisConfig* axis = axisConfig();
    auto* box = dynamic_cast<VXButtonWidget*>(childWithTag(maximum ? "autoscalemax" : "autoscalemin"));
    if (!axis || !box)
        return;
    double const stored = maximum ? axis->maxScaleX() : axis->minScaleX();
    if (box->selected() == (stored == DBL_MAX))
        return;
    // Ticking the box stores DBL_MAX. Unticking it adopts the number in the field, which has been
    // showing the drawn bound. Unreadable text falls back to DBL_MAX, so the bound stays automatic
    // and the refresh ticks the box again.
    double value = DBL_MAX;
    if (!box->selected()) {
        bool readable = false;
        value = fieldValue(maximum ? "maxscale" : "minscale", DBL_MAX, readable);
    }
    if (maximum)
        axis->setMaxScaleX(value);
    else
        axis->setMinScaleX(value);
    axisChanged();
}

void VXChartAxisPage::onAutoScaleMax(std::string const&)
{
    onAutoScale(true);
}

void VXChartAxisPage::onAutoScaleMin(std::string const&)
{
    onAutoScale(false);
}

void VXChartAxisPage::onEditedScale(bool maximum)
{
    VXAxisConfig* axis = axisConfig();
    auto* box = dynamic_cast<VXButtonWidget*>(childWithTag(maximum ? "autoscalemax" : "autoscalemin"));
    VXUnits const* editing = unitsForEditing();
    // Text completed while the bound is automatic is ignored: the box has to be unticked first.
    if (!axis || !box || box->selected() || !editing)
        return;
    char const* own = maximum ? "maxscale" : "minscale";
    double const stored = maximum ? axis->maxScaleX() : axis->minScaleX();
    bool readable = false;
    bool otherReadable = false;
    // The other bound comes from its field, so an automatic one counts with the drawn value shown
    // there. Its stored value is used only when that field cannot be read.
    double const other = fieldValue(maximum ? "minscale" : "maxscale", maximum ? axis->minScaleX() : axis->maxScaleX(),
                                    otherReadable);
    double const typed = fieldValue(own, stored, readable);
    if (!readable) {
        // A half-typed or mistyped bound stores nothing: the field shows the stored bound again.
        setStringValue(own, stored == DBL_MAX ? std::string() : editing->scaleAndFormat(stored, INT_MAX));
        return;
    }
    // A bound is ordered only against a number: an empty field (not available) is no bound to
    // order against, and an emptied field makes its own bound automatic.
    double bound = typed;
    // A bound that would cross the other is moved onto it: a maximum typed as 100 against a
    // minimum of 150 becomes 150, and so does a minimum typed as 200 against a maximum of 150.
    if (typed != DBL_MAX && other != DBL_MAX)
        bound = maximum ? (typed > other ? typed : other) : (other > typed ? typed : other);
    setStringValue(own, bound == DBL_MAX ? std::string() : editing->scaleAndFormat(bound, INT_MAX));
    // Reading the value back from the field stores the rounded bound the user sees: if the units
    // show whole numbers, a typed 249.6 is stored as 250.
    bound = editing->unformatAndUnscale(stringValue(own));
    if (almostEqual(bound, stored))
        return;
    if (maximum)
        axis->setMaxScaleX(bound);
    else
        axis->setMinScaleX(bound);
    axisChanged();
}

void VXChartAxisPage::onEditedMaxScale(std::string const&)
{
    onEditedScale(true);
}

void VXChartAxisPage::onEditedMinScale(std::string const&)
{
    onEditedScale(false);
}

void VXChartAxisPage::axisChanged()
{
    update();
    changed();
}

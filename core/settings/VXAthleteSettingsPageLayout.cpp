/*
 * Keeps the page's widgets packed as sections open, close or change height. The design rectangles
 * of the dialog items, in rows, decide which widgets belong to a section and which lie below it,
 * while the widgets' own rectangles are what moves. The design is only read here, so that test
 * holds however far the widgets have already shifted. Both kinds of height change end by fitting
 * the panel. The validity checks and the announcement of a changed athlete are here too.
 */
#include "settings/VXAthleteSettingsPage.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXHomeDocument.h"
#include "settings/VXSettingsPages.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "ui/VXGroupBoxWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "runtime/VXNumbers.h"

#include <limits>

namespace {

bool overlaps(VXDialogItem const& a, VXDialogItem const& b)
{
    return VXRect(a.x, a.y, a.width, a.height).intersects(VXRect(b.x, b.y, b.width, b.height));
}

} // namespace

void VXAthleteSettingsPage::showGroup(std::string const& tag, bool show)
{
    auto* group = dynamic_cast<VXGroupBoxWidget*>(childWithTag(tag));
    if (!group)
        return;
    VXRect const current = group->exteriorRect();
    VXDialogItem section;
    if (!itemForTag(tag, section))
        return;
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    // Stored before the size check below, so the state and the arrow are right even when the
    // section already has the wanted height.
    if (athleteDocument && home)
        home->widgetState(tag)[stateKey("visible")] = show ? "1" : "0";
    group->setImage(3, show ? "PullDown.png" : "Sideways.png");

    // A repeated request must stop here, or the widgets below would shift a second time.
    bool const expanded = roundToInt(current.height()) == roundToInt(section.height * rowUnit());
    if (show == expanded)
        return;
    // A closed section keeps one row, and the widgets below move by the rest: 8 rows of 20 pixels
    // shrink from 160 to 20, a shift of 140.
    float const shift = roundToFloat((section.height - 1) * rowUnit(), 0);
    for (VXDialogItem const& item : dialogItems()) {
        VXWidgetBase* widget = childWithTag(item.tag());
        if (item.tag() == tag) {
            VXRect rect = group->exteriorRect();
            rect.setHeight(roundToFloat((show ? section.height : 1) * rowUnit(), 0));
            group->setExteriorRect(rect);
        } else if (overlaps(item, section)) {
            if (widget)
                widget->setVisible(show);
        } else if (item.y >= section.y + section.height) {
            if (widget) {
                VXRect rect = widget->exteriorRect();
                rect.setY(rect.y() + (show ? shift : -shift));
                widget->setExteriorRect(rect);
            }
        }
    }
    resizePanelToFit();
}

void VXAthleteSettingsPage::resizeWidget(std::string const& tag, VXSize const& size)
{
    VXWidgetBase* widget = childWithTag(tag);
    VXDialogItem resized;
    if (!widget || !itemForTag(widget->tag(), resized))
        return;
    VXRect rect = widget->exteriorRect();
    float const before = rect.height();
    rect.setHeight(size.height());
    widget->setExteriorRect(rect);
    // Measured from the height the widget took, not the one asked for, so the widgets below move
    // by the real change.
    float const delta = widget->exteriorRect().height() - before;
    if (almostEqual(delta, 0))
        return;
    for (VXDialogItem const& item : dialogItems()) {
        if (item.y < resized.y + resized.height)
            continue;
        if (VXWidgetBase* below = childWithTag(item.tag())) {
            VXRect moved = below->exteriorRect();
            moved.setY(moved.y() + delta);
            below->setExteriorRect(moved);
        }
    }
    resizePanelToFit();
}

void VXAthleteSettingsPage::resizePanelToFit()
{
    VXSettingsPages::resizePanelToFit(*this, dialogHeight);
}

void VXAthleteSettingsPage::setVisible(bool visible)
{
    VXCustomWidget::setVisible(visible);
    if (visible)
        resizePanelToFit();
}

bool VXAthleteSettingsPage::validatePage()
{
    pageValid = true;
    setValid("lastlabel", !stringValue("last").empty());
    setValid("firstlabel", !stringValue("first").empty());
    setValid("genderlabel", !stringValue("gender").empty());
    if (dynamic_cast<VXStaticTextFieldWidget*>(childWithTag("doblabel"))) {
        VXDate const today = VXDate::currentDate();
        VXDate const born = dateValue("dob");
        // Passes from yesterday back to 36500 days ago, just under 100 years; today or a later
        // date fails.
        setValid("doblabel", born < today && today - born <= 36500);
    }
    return pageValid;
}

// The home document takes over the change before the athlete's own views are told. saveDocument is
// not called here.
void VXAthleteSettingsPage::setDocumentModified()
{
    if (!athleteDocument)
        return;
    athleteDocument->setDocumentModified(true);
    VXDocumentHost* app = theDocumentHost();
    if (VXHomeDocument* home = app ? app->homeDocument() : nullptr)
        home->safeUpdateFromChildDocument(athleteDocument);
    athleteDocument->onUpdateWidgets(HINT_ATHLETECHANGED, nullptr);
}

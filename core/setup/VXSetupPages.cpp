/*
 * Gives the wizard pages and the file import page their shared layout text, title font, default
 * selection and text fitting. layoutLine builds the lines that a page's constructor joins into its
 * config, while the other helpers work on widgets that already exist and do nothing when the tag
 * names no widget of the expected type.
 */
#include "setup/VXSetupPages.h"

#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXPlatform.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticTextFieldWidget.h"
#include "widgets/VXContent.h"

#include <cfloat>
#include <cmath>
#include <vector>

void VXSetupPages::setTitleFont(VXDialogPageBase& page, std::string const& tag)
{
    VXPlatform* app = theVXPlatform();
    if (auto* title = dynamic_cast<VXStaticTextFieldWidget*>(page.childWithTag(tag)); title && app)
        title->setFont(app->font(110, true, false, false));
}

std::string VXSetupPages::layoutLine(char const* tag, char const* widgetClass, std::string const& geometry,
                                     char const* options, std::string const& text)
{
    // Only the text is escaped: say "hi" is written as "say ""hi""". Tag, class, geometry and
    // options go in as they are, and the geometry's own commas separate its four numbers. The
    // closing newline lets callers join lines with a plain +.
    std::string quoted;
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return std::string(tag) + ", " + widgetClass + ", " + geometry + ", " + options + ", \"" + quoted + "\"\n";
}

void VXSetupPages::selectFirstChoice(VXDialogPageBase& page, std::string const& tag)
{
    // A selection that is already there is kept, so calling this again does not undo the user's
    // choice.
    if (auto* pullDown = dynamic_cast<VXPullDownWidget*>(page.childWithTag(tag)); pullDown && pullDown->selection().empty())
        pullDown->setSelectionByIndex(0);
}

void VXSetupPages::fitTexts(VXDialogPageBase& page)
{
    std::vector<VXWidgetBase*> const children(page.beginChild(), page.endChild());
    for (VXWidgetBase* child : children) {
        auto* label = dynamic_cast<VXStaticWidget*>(child);
        VXContent* content = label ? label->content() : nullptr;
        // Single-line fields are the platform's own.
        if (!content || dynamic_cast<VXStaticTextFieldWidget*>(child) || content->text().empty())
            continue;
        VXRect rect = label->exteriorRect();
        float const across = rect.width() - content->padding(VXContent::Left) - content->padding(VXContent::Right);
        // The width inside the padding is fixed and the height left open, so the bounds tell how
        // tall the wrapped text becomes.
        VXRect const bounds = content->textBounds(VXSize(across, FLT_MAX));
        float const needed = bounds.height() + content->padding(VXContent::Top) + content->padding(VXContent::Bottom);
        // Rounded up to whole units: a text needing 52.3 in a row of 40 grows by 13. A text that
        // fits gives zero or less and is skipped.
        float const excess = std::ceil(needed - rect.height());
        if (across <= 0 || excess <= 0)
            continue;
        float const below = rect.y() + rect.height();
        for (VXWidgetBase* other : children) {
            // Positions are read afresh for each label, so shifts made for earlier labels are
            // included. The half unit absorbs rounding: with a lower edge at 100, a widget at 99.6
            // moves and one at 99.4 stays.
            VXRect moved = other->exteriorRect();
            if (other == child || moved.y() < below - 0.5f)
                continue;
            moved.setY(moved.y() + excess);
            other->setExteriorRect(moved);
        }
        rect.setHeight(rect.height() + excess);
        label->setExteriorRect(rect);
    }
}

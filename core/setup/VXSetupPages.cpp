#include "setup/VXSetupPages.h"

#include "dialogs/VXDialogPageBase.h"
#include "runtime/VXApp.h"
#include "ui/VXPullDownWidget.h"
#include "ui/VXStaticTextFieldWidget.h"

void VXSetupPages::setTitleFont(VXDialogPageBase& page, std::string const& tag)
{
    VXApp* app = theVXApp();
    if (auto* title = dynamic_cast<VXStaticTextFieldWidget*>(page.childWithTag(tag)); title && app)
        title->setFont(app->font(110, true, false, false));
}

std::string VXSetupPages::layoutLine(char const* tag, char const* widgetClass, std::string const& geometry,
                                     char const* options, std::string const& text)
{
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
    if (auto* pullDown = dynamic_cast<VXPullDownWidget*>(page.childWithTag(tag)); pullDown && pullDown->selection().empty())
        pullDown->setSelectionByIndex(0);
}

/*
 * Asks for the name of a new view in a modal dialog. The static run builds dialog and page, waits
 * for the user and returns the dialog's result, while the page sets up its fields from a text
 * layout and fills in a default name on its first update.
 */
#include "mainwindow/VXViewPage.h"

#include "dialogs/VXModalDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "mainwindow/VXAppHost.h"

namespace {

// The tags in the first column are used by the code: run reads the field "name", and "close" is
// the Create button, whose tag is the result it tests for.
char const* const kLayout =
    "instructions, VXStaticTextFieldWidget, 5, 1, 50, 1, center, \"Pick a name for the new view.\"\n"
    "namelabel, VXStaticTextFieldWidget, 4, 3, 10, 1, right|middle, \"Name\"\n"
    "name, VXTextFieldWidget, 15, 3, 40, 1, , \"\"\n"
    "namestatus, VXStaticTextFieldWidget, 15, 4.2, 40, 1, , \"\"\n"
    "cancel, VXButtonWidget, 17.5, 6.5, 10, 1.5, , \"Cancel\"\n"
    "close, VXButtonWidget, 32.5, 6.5, 10, 1.5, , \"Create\"\n";

} // namespace

VX_BEGIN_ACTIONMAP(VXViewPage, VXCustomWidget)
VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXViewPage::VXViewPage(VXCustomWidget* frame, std::string const& text)
    : VXDialogPageBase("BVNativeCustomWidget", frame, "page", "", static_cast<unsigned int>(-1)), _text(text)
{
    auto* window = dynamic_cast<VXRootWidget*>(root());
    _athlete = window ? window->athleteDocument() : nullptr;
    config = kLayout;
}

VXViewPage::~VXViewPage() = default;

bool VXViewPage::validatePage()
{
    pageValid = true;
    return true;
}

void VXViewPage::onInitialUpdate(std::string const&)
{
    setStringValue("name", "New View");
}

std::string VXViewPage::run(VXCustomWidget* parent, std::string const& title, std::string const& text,
                            std::string& name)
{
    VXAppHost* app = theAppHost();
    if (!parent && app)
        parent = app->activeRoot();
    if (!parent)
        return std::string();
    VXModalDialog dialog(title, parent);
    auto* page = new VXViewPage(&dialog, text);
    // A page that did not become the dialog's child would not be deleted along with it, so it is
    // deleted here.
    if (page->parent() != &dialog) {
        delete page;
        return std::string();
    }
    std::string const result = dialog.showDialog();
    // Read while the dialog is alive, since the page goes with it. On any other result the
    // caller's name stays as it was.
    if (result == "close")
        name = page->stringValue("name");
    return result;
}

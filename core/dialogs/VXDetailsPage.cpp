/*
 * Shows a text in a one-page modal dialog. The constructor supplies only the layout; the text
 * itself goes in when "initialupdate" arrives, so it needs no quoting for the layout reader. run
 * keeps the dialog on the stack and the page on the heap, since the dialog owns a page that joined
 * it.
 */
#include "dialogs/VXDetailsPage.h"

#include "dialogs/VXModalDialog.h"
#include "runtime/VXTranslate.h"
#include "ui/VXTextEditWidget.h"
#include "widgets/VXActiveRoot.h"

#include <limits>

VX_BEGIN_ACTIONMAP(VXDetailsPage, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXDetailsPage::VXDetailsPage(VXCustomWidget* parent, std::string const& text)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "details", "", std::numeric_limits<unsigned int>::max()),
      _text(text)
{
    config = layoutText();
}

VXDetailsPage::~VXDetailsPage() = default;

std::string VXDetailsPage::layoutText()
{
    // The button is centred under the text: 3 + 70 / 2 and 33 + 10 / 2 are both 38.
    return "text, VXTextEditWidget, 3, 1, 70, 16, , \"\"\n"
           "cancel, VXButtonWidget, 33, 18, 10, 1.5, , \"Close\"\n";
}

std::string VXDetailsPage::run(VXCustomWidget* parent, std::string const& title, std::string const& text)
{
    if (!parent)
        parent = VXActiveRoot::find();
    VXModalDialog dialog(title, parent);
    auto* page = new VXDetailsPage(&dialog, text);
    if (page->parent() != &dialog) {
        // Its peer could not be made: the dialog does not own it.
        delete page;
        return std::string();
    }
    return dialog.showDialog();
}

void VXDetailsPage::onInitialUpdate(std::string const&)
{
    if (auto* text = dynamic_cast<VXTextEditWidget*>(childWithTag("text")))
        text->setEditable(false);
    setStringValue("text", _text);
}

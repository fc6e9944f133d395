/*
 * Shows the product's icon, name and credits in a small modal window. run() places the page in a
 * dialog, the constructor supplies the layout text, and the initial update adds what that text
 * leaves empty: the image and the credits.
 */
#include "settings/VXAboutDialog.h"

#include "dialogs/VXModalDialog.h"
#include "mainwindow/VXRootWidget.h"
#include "runtime/VXColor.h"
#include "ui/VXStaticWidget.h"
#include "ui/VXTextEditWidget.h"
#include "runtime/VXTranslate.h"

#include <limits>

VX_BEGIN_ACTIONMAP(VXAboutDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

VXAboutDialog::VXAboutDialog(VXCustomWidget* parent, std::string const& tag)
    : VXDialogPageBase("BVNativeCustomWidget", parent, tag, "", std::numeric_limits<unsigned int>::max())
{
    config = layoutText();
}

VXAboutDialog::~VXAboutDialog() = default;

std::string VXAboutDialog::layoutText()
{
    return "icon, VXStaticWidget, 2, 1, 12, 4.5, , \"\"\n"
           "title, VXStaticTextFieldWidget, 15, 2, 50, 1, left, \"ZYL4\"\n"
           "copyright, VXStaticTextFieldWidget, 15, 3.5, 50, 1, left, \"Copyright the ZYL4 developers. All rights reserved.\"\n"
           "credits, VXTextEditWidget, 3, 5.5, 60, 10, , \"\"\n"
           "cancel, VXButtonWidget, 30, 16, 10, 1.5, , \"Close\"\n";
}

// Points to a string literal, so the caller neither frees nor changes it.
char const* VXAboutDialog::creditsText()
{
    return "Design and Engineering\n"
           "Mara Vellin\n"
           "Tobias Arnqvist\n"
           "\n"
           "Training Science\n"
           "Ines Halloran\n"
           "\n"
           "Testing\n"
           "Kofi Mensah-Adjei\n"
           "Lena Strobel\n";
}

std::string VXAboutDialog::run(VXRootWidget* root)
{
    VXModalDialog dialog(translate("About ZYL4"), root);
    auto* page = new VXAboutDialog(&dialog, "about");
    // If the dialog did not take the page as its child, nothing else would free it.
    if (page->parent() != &dialog) {
        delete page;
        return std::string();
    }
    return dialog.showDialog();
}

void VXAboutDialog::onInitialUpdate(std::string const&)
{
    // The cast gives null for a missing widget as well as for one of another class, and the step
    // is then skipped.
    if (auto* icon = dynamic_cast<VXStaticWidget*>(childWithTag("icon"))) {
        icon->setImageUsingResource("icon_256x256.png", colorClear);
        icon->layout(false);
    }
    if (auto* credits = dynamic_cast<VXTextEditWidget*>(childWithTag("credits")))
        credits->setEditable(false);
    // Set here because the credits span several lines, while in the layout text a line stands for
    // one widget.
    setStringValue("credits", creditsText());
}

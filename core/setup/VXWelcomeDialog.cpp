/*
 * Builds the installer's welcome page, a centred heading above fixed instructions, from layout
 * text composed in the constructor.
 */
#include "setup/VXWelcomeDialog.h"

#include "setup/VXFirstTimeDialog.h"
#include "setup/VXSetupPages.h"

VX_BEGIN_ACTIONMAP(VXWelcomeDialog, VXDialogPageBase)
    VX_ACTION("", "initialupdate", onInitialUpdate)
VX_END_ACTIONMAP()

std::string VXWelcomeDialog::welcomeText()
{
    // The pieces join into one string, so a piece cut in mid-sentence must keep its trailing
    // blank, and paragraphs are parted only by the "\n\n" pairs.
    return "This installer will guide you through the steps necessary to install ZYL4 on your computer.  To ensure "
           "a smooth installation:\n\n"
           "\u2022  If you are new to ZYL4, just follow the instructions for each step.\n\n"
           "\u2022  If you are upgrading from a previous version of ZYL+, please copy your entire ZYL+ data folder to "
           "a USB stick or known location on your computer.\n\n"
           "\u2022  If you are a current Quenlor user, have your Quenlor username and password available.\n\n"
           "To continue, click Next.";
}

VXWelcomeDialog::VXWelcomeDialog(VXFirstTimeDialog* parent, unsigned int number)
    : VXDialogPageBase("BVNativeCustomWidget", parent, "welcome", "", number)
{
    config = VXSetupPages::layoutLine("title", "VXStaticTextFieldWidget", "5, 1, 60, 1", "center",
                                      "Welcome to ZYL4 Installer") +
             VXSetupPages::layoutLine("welcome", "VXStaticWidget", "5, 2.5, 60, 12", "left", welcomeText());
}

VXWelcomeDialog::~VXWelcomeDialog() = default;

// The font waits for this action because the constructor only stores the layout in config, before
// the widgets it describes are made.
void VXWelcomeDialog::onInitialUpdate(std::string const&)
{
    VXSetupPages::setTitleFont(*this);
}

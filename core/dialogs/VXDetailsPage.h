#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

// A text longer than the place that tells its start, read whole in a one-page modal dialog:
// read-only and scrolling, with a Close button. Close, Escape and the window's close control
// all end it with "cancel". Main thread only.
class VXDetailsPage : public VXDialogPageBase {
public:
    VXDetailsPage(VXCustomWidget* parent, std::string const& text);
    ~VXDetailsPage() override;

    VX_DECLARE_ACTIONMAP()

    // Over the parent's window, or the active one without a parent.
    static std::string run(VXCustomWidget* parent, std::string const& title, std::string const& text);
    static std::string layoutText();

    void onInitialUpdate(std::string const& extra);

private:
    std::string _text;
};

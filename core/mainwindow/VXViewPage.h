#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXAthleteDocument;

// A one-page modal dialog that asks for the name of a new view ("New View" at first).
class VXViewPage : public VXDialogPageBase {
public:
    VXViewPage(VXCustomWidget* frame, std::string const& text);
    ~VXViewPage() override;

    VX_DECLARE_ACTIONMAP()

    bool validatePage() override;
    void onInitialUpdate(std::string const& extra);

    // Runs the dialog over parent (the active window when null). Returns the closing tag, empty
    // when no dialog could be shown; on "close" (Create) name receives the entered name.
    static std::string run(VXCustomWidget* parent, std::string const& title, std::string const& text,
                           std::string& name);

    VXAthleteDocument* athleteDocument() const { return _athlete; }

private:
    VXAthleteDocument* _athlete = nullptr;
    std::string _text;
};

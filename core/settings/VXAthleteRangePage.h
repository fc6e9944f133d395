#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXAthleteDocument;

// The modal "Athlete Range" page: names a range of the window's athlete and sets its days. Every
// accepted edit goes to the range and its athlete at once; Close only ends the dialog. The page
// holds the range by its tag, as a sync may drop a year's range while the page is open: then the
// page closes and says so. Main thread only.
class VXAthleteRangePage : public VXDialogPageBase {
public:
    VXAthleteRangePage(VXCustomWidget* parent, std::string const& tag);
    ~VXAthleteRangePage() override;

    VX_DECLARE_ACTIONMAP()

    // Opens the page on the range of that tag of the parent window's athlete and returns the tag
    // of the button that closed it; "gone" when the range was removed before or while it was
    // open (the person has been told), "" when there is no window, athlete or range to open.
    static std::string run(VXCustomWidget* parent, std::string const& tag);
    static std::string layoutText();

    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void onInitialUpdate(std::string const& extra);
    void onNameChanged(std::string const& extra);
    void onDateCompleted(std::string const& extra);
    void onCloseClicked(std::string const& extra);

    std::string const& rangeTag() const { return _tag; }
    bool rangeGone() const { return _gone; }

private:
    // Ends the dialog once the range is no longer listed; false then.
    bool rangeStillListed(VXAthleteDocument* athlete);
    void closeAsGone();

    std::string _tag;
    // The name last shown, for the message once the range is gone.
    std::string _shownName;
    bool _gone = false;
};

#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXAthleteRangeItem;

// The modal "Athlete Range" page: names a user range and sets its days. Every accepted edit goes
// to the range and its athlete at once; Close only ends the dialog. Main thread only.
class VXAthleteRangePage : public VXDialogPageBase {
public:
    VXAthleteRangePage(VXCustomWidget* parent, VXAthleteRangeItem* range);
    ~VXAthleteRangePage() override;

    VX_DECLARE_ACTIONMAP()

    static std::string run(VXCustomWidget* parent, VXAthleteRangeItem* range);
    static std::string layoutText();

    void onInitialUpdate(std::string const& extra);
    void onNameChanged(std::string const& extra);
    void onDateCompleted(std::string const& extra);
    void onCloseClicked(std::string const& extra);

private:
    VXAthleteRangeItem* _range = nullptr;
};

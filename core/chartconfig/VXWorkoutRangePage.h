#pragma once

#include "dialogs/VXDialogPageBase.h"

#include <string>

class VXWorkoutDocument;
class VXWorkoutRangeItem;

// The modal page of one workout range: its name and its start and end on the elapsed-time axis,
// editable for ranges the user made ("range" and a counter), shown read-only for every other.
// Edits go into the range at once; the result is "cancel" when nothing was stored.
class VXWorkoutRangePage : public VXDialogPageBase {
public:
    static std::string run(VXCustomWidget* parent, VXWorkoutRangeItem* range);

    VXWorkoutRangePage(VXCustomWidget* parent, VXWorkoutRangeItem* range, bool editable);
    ~VXWorkoutRangePage() override;

    VX_DECLARE_ACTIONMAP()
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;

    bool somethingChanged() const { return _somethingChanged; }
    static bool editableRange(std::string const& tag);
    // A time on the elapsed-time axis as shown in the fields (0:01:05.25).
    static std::string timeText(double seconds);

    void onInitialUpdate(std::string const& extra);
    void onNameCompleted(std::string const& extra);
    void onTimeCompleted(std::string const& extra);

private:
    // The window's workout while the page may edit the range; null otherwise.
    VXWorkoutDocument* editedWorkout();

    VXWorkoutRangeItem* _range;
    bool _editable;
    bool _somethingChanged = false;
};

#pragma once

#include "chartviews/VXGraphWidget.h"
#include "chartviews/VXRangeEditorSlot.h"

#include <list>
#include <string>

class VXWorkoutDocument;
class VXWorkoutRangeItem;

// The chart widget of workout charts: builds on a workout chart thread for the ranges the
// window's filter explorer selects (the whole workout for the stacked layout), highlights the
// selected ranges, and turns a drag on a time axis into the workout's transient range or a
// saved user range.
class VXWorkoutGraphWidget : public VXGraphWidget {
public:
    // Opens the modal workout range dialog on a range and returns the tag of the button that
    // closed it.
    using RangeEditor = VXRangeEditorSlot<VXWorkoutRangeItem*>::Editor;

    explicit VXWorkoutGraphWidget(VXCustomWidget* parent);
    ~VXWorkoutGraphWidget() override;

    VX_DECLARE_ACTIONMAP()

    void dropAnchor() override;
    void transientSelectionChanged() override;
    void update() override;
    void updateHighlightWithRanges() override;
    void onSaveRange() override;

    VXWorkoutDocument* workoutDocument() const { return _workoutDocument; }

    // The workout range dialog the widget opens (the range page unless replaced).
    static void setRangeEditor(RangeEditor editor);

private:
    void onGraphpopupClicked(std::string const& entry);
    bool editRangeWithTag(std::string const& tag) override;

    VXWorkoutDocument* _workoutDocument = nullptr;
};

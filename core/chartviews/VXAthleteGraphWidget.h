#pragma once

#include "chartviews/VXGraphWidget.h"
#include "chartviews/VXRangeEditorSlot.h"

#include <list>
#include <string>

class VXAthleteDocument;

// The chart widget of athlete charts: builds on an athlete chart thread for the window's range
// and sport selection, highlights the selected date ranges, and turns a dragged selection on a
// date axis into the athlete's transient range or a saved athlete range.
class VXAthleteGraphWidget : public VXGraphWidget {
public:
    // Opens the modal range editor on the range of that tag and returns the tag of the button
    // that closed it.
    using RangeEditor = VXRangeEditorSlot<std::string const&>::Editor;

    explicit VXAthleteGraphWidget(VXCustomWidget* parent);
    ~VXAthleteGraphWidget() override;

    VX_DECLARE_ACTIONMAP()

    void dropAnchor() override;
    void transientSelectionChanged() override;
    void update() override;
    void updateHighlightWithRanges() override;
    void onSaveRange() override;

    VXAthleteDocument* athleteDocument() const { return _athleteDocument; }

    // The range editor the widget opens ("Athlete Range"; the range page unless replaced).
    static void setRangeEditor(RangeEditor editor);

private:
    void onGraphpopupClicked(std::string const& entry);
    bool editRangeWithTag(std::string const& tag) override;

    VXAthleteDocument* _athleteDocument = nullptr;
};

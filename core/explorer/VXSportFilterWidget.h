#pragma once

#include "ui/VXSegmentedWidget.h"
#include "runtime/VXStringHelpers.h"

#include <string>

// A row of toggle buttons, "all" and one per sport, of which any number may be on. "all" is
// on exactly when every sport is, and a click on it turns every sport on or off. Each click is
// reported upwards as (own tag, "changed", the clicked button's tag).
class VXSportFilterWidget : public VXSegmentedWidget {
public:
    explicit VXSportFilterWidget(VXCustomWidget* parent);
    ~VXSportFilterWidget() override;

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;

    // Sets a sport's button, then brings "all" into line; sends nothing.
    void select(std::string const& tag, bool on);
    // The sports that are on; never "all".
    void selection(VXTagSet& sports);
    // The sports it offers, on or off; never "all".
    void offered(VXTagSet& sports) const;

private:
    void alignAll();
};

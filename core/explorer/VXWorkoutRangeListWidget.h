#pragma once

#include "explorer/VXExplorerItemList.h"

#include <string>
#include <vector>

class VXWorkoutDocument;
class VXWorkoutRangeItem;
class VXWorkoutRangeListItem;

// The ranges of a workout that pass the explorer's filter, and the transient range when one is
// set, as cards whose values depend on the range's sport. Several rows may be selected.
class VXWorkoutRangeListWidget : public VXExplorerItemList<VXWorkoutRangeListItem> {
public:
    explicit VXWorkoutRangeListWidget(VXCustomWidget* parent);
    ~VXWorkoutRangeListWidget() override;

    void updateList() override;
    void clear() override;

    void updateList(VXWorkoutDocument const* workout, std::string const& filter);

    VXWorkoutDocument const* document() const { return _document; }

    // Minutes per kilometre over a duration in seconds and a distance in kilometres, and at a
    // speed in kilometres per hour; not available when an operand is or the divisor is 0.
    static double averagePace(double seconds, double kilometres);
    static double paceAtSpeed(double kilometresPerHour);

private:
    bool listed(VXWorkoutRangeItem const* range) const;
    // Lays the card out; its height.
    float buildCard(VXWorkoutRangeListItem* item, float width);

    VXWorkoutDocument const* _document = nullptr;
    std::string _filterText;
};

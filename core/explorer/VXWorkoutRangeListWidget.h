#pragma once

#include "explorer/VXExplorerListWidget.h"

#include <string>
#include <vector>

class VXWorkoutDocument;
class VXWorkoutRangeItem;
class VXWorkoutRangeListItem;

// The ranges of a workout that pass the explorer's filter, and the transient range when one is
// set, as cards whose values depend on the range's sport. Several rows may be selected.
class VXWorkoutRangeListWidget : public VXExplorerListWidget {
public:
    explicit VXWorkoutRangeListWidget(VXCustomWidget* parent);
    ~VXWorkoutRangeListWidget() override;

    void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag,
                    unsigned int state) override;
    void updateList() override;
    void selection(std::set<VXObject const*>& objects) const override;
    void selection(VXTagSet& tags) const override;
    unsigned int selection() const override;
    void clear() override;
    bool selectByTags(VXTagSet const& tags) override;

    void updateList(VXWorkoutDocument const* workout, std::string const& filter);
    void clearList();

    VXWorkoutDocument const* document() const { return _document; }
    unsigned int itemCount() const { return static_cast<unsigned int>(_items.size()); }
    VXWorkoutRangeListItem const* item(unsigned int row) const { return row < _items.size() ? _items[row] : nullptr; }

    // Minutes per kilometre over a duration in seconds and a distance in kilometres, and at a
    // speed in kilometres per hour; not available when an operand is or the divisor is 0.
    static double averagePace(double seconds, double kilometres);
    static double paceAtSpeed(double kilometresPerHour);

private:
    bool listed(VXWorkoutRangeItem const* range) const;
    // Lays the card out; its height.
    float buildCard(VXWorkoutRangeListItem* item, float width);

    std::vector<VXWorkoutRangeListItem*> _items;
    VXWorkoutDocument const* _document = nullptr;
    std::string _filterText;
};

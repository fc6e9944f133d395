#pragma once

#include "explorer/VXExplorerItemList.h"

#include <string>
#include <vector>

class VXAthleteDocument;
class VXAthleteRangeItem;
class VXAthleteRangeListItem;

// The date ranges of an athlete that pass the explorer's filter, and the transient range when
// one is set, as cards with the workout count and totals over the sports the sport filter
// selects. Several rows may be selected. The transient row is selected after every rebuild.
class VXAthleteRangeListWidget : public VXExplorerItemList<VXAthleteRangeListItem> {
public:
    explicit VXAthleteRangeListWidget(VXCustomWidget* parent);
    ~VXAthleteRangeListWidget() override;

    void updateList() override;
    void clear() override;

    void updateList(VXAthleteDocument const* athlete, std::string const& filter, VXTagSet const& sports);

    VXAthleteDocument const* document() const { return _document; }

private:
    bool listed(VXAthleteRangeItem const* range) const;
    // Lays the card out; its height.
    float buildCard(VXAthleteRangeListItem* item, float width);

    VXAthleteDocument const* _document = nullptr;
    std::string _filterText;
    VXTagSet _sports;
};

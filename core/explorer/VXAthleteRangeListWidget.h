#pragma once

#include "explorer/VXExplorerListWidget.h"

#include <string>
#include <vector>

class VXAthleteDocument;
class VXAthleteRangeItem;
class VXAthleteRangeListItem;

// The date ranges of an athlete that pass the explorer's filter, and the transient range when
// one is set, as cards with the workout count and totals over the sports the sport filter
// selects. Several rows may be selected. The transient row is selected after every rebuild.
class VXAthleteRangeListWidget : public VXExplorerListWidget {
public:
    explicit VXAthleteRangeListWidget(VXCustomWidget* parent);
    ~VXAthleteRangeListWidget() override;

    void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag,
                    unsigned int state) override;
    void updateList() override;
    void selection(std::set<VXObject const*>& objects) const override;
    void selection(VXTagSet& tags) const override;
    unsigned int selection() const override;
    void clear() override;
    bool selectByTags(VXTagSet const& tags) override;

    void updateList(VXAthleteDocument const* athlete, std::string const& filter, VXTagSet const& sports);
    void clearList();

    VXAthleteDocument const* document() const { return _document; }
    unsigned int itemCount() const { return static_cast<unsigned int>(_items.size()); }
    VXAthleteRangeListItem const* item(unsigned int row) const { return row < _items.size() ? _items[row] : nullptr; }

private:
    bool listed(VXAthleteRangeItem const* range) const;
    // Lays the card out; its height.
    float buildCard(VXAthleteRangeListItem* item, float width);

    std::vector<VXAthleteRangeListItem*> _items;
    VXAthleteDocument const* _document = nullptr;
    std::string _filterText;
    VXTagSet _sports;
};

#pragma once

#include "explorer/VXExplorerListWidget.h"

#include <string>
#include <vector>

class VXAthleteCacheItem;
class VXAthleteListItem;
class VXHomeDocument;

// The athletes of the home document's athlete cache that pass the explorer's filter, as tiles
// ordered by last and first name. It reads only the cache, under the home document's
// athlete-cache lock for the whole rebuild.
class VXAthleteListWidget : public VXExplorerListWidget {
public:
    explicit VXAthleteListWidget(VXCustomWidget* parent);
    ~VXAthleteListWidget() override;

    void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag,
                    unsigned int state) override;
    void updateList() override;
    void selection(std::set<VXObject const*>& objects) const override;
    void selection(VXTagSet& tags) const override;
    unsigned int selection() const override;
    void clear() override;
    bool selectByTags(VXTagSet const& tags) override;

    void updateList(VXHomeDocument* home, std::string const& filter, VXTagSet const& pinned);
    void setPinnedTags(VXTagSet const& pinned) { _pinnedTags = pinned; }
    // Whether the entry is listed under the current filter and pins; the caller holds the
    // athlete-cache lock.
    bool athleteMatchesFilter(VXAthleteCacheItem const* athlete) const;
    void clearList();

    VXHomeDocument* document() const { return _document; }
    std::string const& filterText() const { return _filterText; }
    unsigned int itemCount() const { return static_cast<unsigned int>(_items.size()); }
    VXAthleteListItem const* item(unsigned int row) const { return row < _items.size() ? _items[row] : nullptr; }

private:
    void buildCard(VXAthleteListItem* item, VXAthleteCacheItem const* athlete, float width, float& height);

    std::vector<VXAthleteListItem*> _items;
    VXHomeDocument* _document = nullptr;
    std::string _filterText;
    VXTagSet _pinnedTags;
};

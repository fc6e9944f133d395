#pragma once

#include "explorer/VXExplorerItemList.h"

#include <string>
#include <vector>

class VXAthleteCacheItem;
class VXAthleteListItem;
class VXHomeDocument;

// The athletes of the home document's athlete cache that pass the explorer's filter, as tiles
// ordered by last and first name. It reads only the cache, under the home document's
// athlete-cache lock for the whole rebuild.
class VXAthleteListWidget : public VXExplorerItemList<VXAthleteListItem> {
public:
    explicit VXAthleteListWidget(VXCustomWidget* parent);
    ~VXAthleteListWidget() override;

    void updateList() override;
    void clear() override;

    void updateList(VXHomeDocument* home, std::string const& filter, VXTagSet const& pinned);
    void setPinnedTags(VXTagSet const& pinned) { _pinnedTags = pinned; }
    // Whether the entry is listed under the current filter and pins; the caller holds the
    // athlete-cache lock.
    bool athleteMatchesFilter(VXAthleteCacheItem const* athlete) const;

    VXHomeDocument* document() const { return _document; }
    std::string const& filterText() const { return _filterText; }

private:
    void buildCard(VXAthleteListItem* item, VXAthleteCacheItem const* athlete, float width, float& height);

    VXHomeDocument* _document = nullptr;
    std::string _filterText;
    VXTagSet _pinnedTags;
};

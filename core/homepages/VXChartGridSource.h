#pragma once

#include "homepages/VXChartLibraryItemEx.h"
#include "runtime/VXDateTime.h"
#include "widgets/VXGridDataSource.h"

#include <string>
#include <vector>

class VXImage;

bool SortByMostUsed(VXChartLibraryItemEx const& a, VXChartLibraryItemEx& b);
bool SortByRecentUsed(VXChartLibraryItemEx const& a, VXChartLibraryItemEx& b);
bool SortByAlpha(VXChartLibraryItemEx const& a, VXChartLibraryItemEx& b);

// The charts of one library level that the picker shows, two to a grid row ("col0", "col1"),
// in the current order, with the selected chart's name. Thumbnails load when first drawn.
// Main thread only.
class VXChartGridSource : public VXGridDataSource {
public:
    explicit VXChartGridSource(std::string const& level);
    ~VXChartGridSource() override;

    unsigned int rowCount() override;

    void clear();
    void add(std::string const& name, VXChartLibraryItemEx const& item);
    // "mostused", "recentused" or "alpha"; any other text keeps the order.
    void sort(std::string& order);
    // Refills from the level's library folder: the charts whose title holds every word of the
    // search, or that bear one of its words as a tag; then sorts.
    void fill(std::string const& search, std::string order);

    std::string titleForCell(unsigned int row, std::string const& column);
    std::string tagForCell(unsigned int row, std::string const& column);
    VXDateTime lastUsedForCell(unsigned int row, std::string const& column);
    unsigned int rankingForCell(unsigned int row, std::string const& column);
    VXImage* thumbnailForCell(unsigned int row, std::string const& column);
    bool isPackForCell(unsigned int row, std::string const& column);

    std::string selection() const { return selectedName; }
    void setSelection(std::string const& name) { selectedName = name; }
    std::string prev(std::string const& name);
    std::string next(std::string const& name);

    std::vector<VXChartLibraryItemEx> const& chartItems() const { return items; }
    std::string const& chartLevel() const { return level; }

private:
    VXChartLibraryItemEx* itemForCell(unsigned int row, std::string const& column);
    void loadThumbnail(VXChartLibraryItemEx& item);

    std::vector<VXChartLibraryItemEx> items;
    std::string selectedName;
    std::string level;
};

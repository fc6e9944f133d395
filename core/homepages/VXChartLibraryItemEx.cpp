/*
 * Gives each picker item sole ownership of its thumbnail: copying clones the image and destruction
 * deletes it, so a vector can copy and sort items without two of them sharing one.
 */
#include "homepages/VXChartLibraryItemEx.h"

#include "widgets/VXImage.h"

VXChartLibraryItemEx::VXChartLibraryItemEx() = default;

VXChartLibraryItemEx::VXChartLibraryItemEx(VXChartLibraryItem const& record) : VXChartLibraryItem(record) {}

VXChartLibraryItemEx::VXChartLibraryItemEx(VXChartLibraryItemEx const& other)
    : VXChartLibraryItem(other), chartName(other.chartName),
      thumbnail(other.thumbnail ? other.thumbnail->clone() : nullptr), isPack(other.isPack)
{
}

VXChartLibraryItemEx& VXChartLibraryItemEx::operator=(VXChartLibraryItemEx const& other)
{
    if (this == &other)
        return *this;
    VXChartLibraryItem::operator=(other);
    chartName = other.chartName;
    // Cloned before the old image is deleted, so a clone that throws leaves the present thumbnail
    // intact.
    VXImage* copy = other.thumbnail ? other.thumbnail->clone() : nullptr;
    delete thumbnail;
    thumbnail = copy;
    isPack = other.isPack;
    return *this;
}

VXChartLibraryItemEx::~VXChartLibraryItemEx()
{
    delete thumbnail;
}

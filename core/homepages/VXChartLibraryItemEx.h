#pragma once

#include "home/VXChartLibraryItem.h"

#include <string>

class VXImage;

// One chart of the picker: a copy of the chart's usage record with its file name, and the
// thumbnail and pack flag loaded for drawing. Each item owns its own thumbnail.
class VXChartLibraryItemEx : public VXChartLibraryItem {
public:
    VXChartLibraryItemEx();
    explicit VXChartLibraryItemEx(VXChartLibraryItem const& record);
    VXChartLibraryItemEx(VXChartLibraryItemEx const& other);
    VXChartLibraryItemEx& operator=(VXChartLibraryItemEx const& other);
    ~VXChartLibraryItemEx() override;

    std::string chartName;
    VXImage* thumbnail = nullptr;
    bool isPack = false;
};

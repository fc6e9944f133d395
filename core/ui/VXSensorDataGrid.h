#pragma once

#include "widgets/VXVirtualGridWidget.h"

// The sensor-data panel's grid: vertical lines between columns only, and the panel's colours,
// with the selected row drawn inverted.
class VXSensorDataGrid : public VXVirtualGridWidget {
public:
    explicit VXSensorDataGrid(VXWidgetBase* parent);
    ~VXSensorDataGrid() override;

    void onUpdateColors() override;
};

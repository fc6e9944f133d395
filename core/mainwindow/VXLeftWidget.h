#pragma once

#include "widgets/VXCustomWidget.h"

// The left column of a window: the document explorer on top and, while visible, the status area
// along the bottom. Main thread only.
class VXLeftWidget : public VXCustomWidget {
public:
    explicit VXLeftWidget(VXCustomWidget* parent);

    void layoutThis() override;

    // Stores the flag and lays the column out.
    void setStatusVisible(bool visible);
    bool statusVisible() const { return _statusVisible; }

private:
    bool _statusVisible = false;
};

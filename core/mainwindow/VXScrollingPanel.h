#pragma once

#include "widgets/VXCustomScrollingWidget.h"

// A chart panel that scrolls one child, the view dialog of a settings page: the content grows
// to the widest and tallest page and is never smaller than the visible interior.
class VXScrollingPanel : public VXCustomScrollingWidget {
public:
    explicit VXScrollingPanel(VXCustomWidget* parent);
    ~VXScrollingPanel() override;

    void layoutThis() override;
};

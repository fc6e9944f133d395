#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXCustomWidget.h"

#include <map>
#include <string>
#include <vector>

// A bar that places leading widgets from its left edge and trailing widgets from its right
// edge, each at its own size and centred vertically; a widget that does not fit is hidden.
class VXToolbarWidget : public VXCustomWidget {
public:
    explicit VXToolbarWidget(VXWidgetBase* parent);
    ~VXToolbarWidget() override;

    void removeChild(VXWidgetBase* child) override;
    void onUpdateColors() override;
    void layoutThis() override;

    void setBackgroundColor(VXColor const& color);
    // Takes effect at the next layout pass.
    void showWidget(std::string const& tag, bool show);
    // The widget must be a child of the toolbar; the lists do not own it.
    void addLeadingWidget(VXWidgetBase* widget);
    // The last trailing widget added stands outermost.
    void addTrailingWidget(VXWidgetBase* widget);
    std::vector<VXWidgetBase*> const& leadingWidgets() const { return _leading; }
    std::vector<VXWidgetBase*> const& trailingWidgets() const { return _trailing; }

private:
    void place(VXWidgetBase* widget, float margin, bool fromRight);

    VXColor _backgroundColor = colorClear;
    std::vector<VXWidgetBase*> _leading;
    std::vector<VXWidgetBase*> _trailing;
    std::map<std::string, bool> _shownByTag;
};

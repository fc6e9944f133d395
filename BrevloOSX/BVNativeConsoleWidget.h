#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeConsoleWidget.h"

class BVConsoleView;

// The peer of the expression console.
class BVNativeConsoleWidget : public BVControlPeer<VXNativeConsoleWidget> {
public:
    ~BVNativeConsoleWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    VXImage* imageFromWidget(VXRect rect) override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void setTextColor(VXColor const& color) override;
    void setBackgroundColor(VXColor const& color) override;
    void addString(std::string const& text) override;
    void clear() override;
    void ready() override;

    // A line the user entered: to the expression console's onCommand, or to any other owner as
    // (owner tag, "command", line).
    void onCommand(std::string const& line);

    BVConsoleView* console() const;
};

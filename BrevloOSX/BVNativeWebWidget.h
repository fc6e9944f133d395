#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeWebWidget.h"

class BVWebView;

// The peer of the web widget: a page view that loads nothing; it can picture itself.
class BVNativeWebWidget : public BVControlPeer<VXNativeWebWidget> {
public:
    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void copyImageToClipboard(VXRect rect) override;
    VXImage* imageFromWidget(VXRect rect) override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    std::string url() const override;
    void setUrl(std::string const& url) override;

    BVWebView* view() const;

private:
    bool _enabled = true;
};

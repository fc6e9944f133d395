#pragma once

#include "BVControlPeer.h"

#include "ui/VXNativeButtonWidget.h"

class BVButton;

// The peer of push, toggle, check and radio buttons, and of buttons with an image face.
class BVNativeButtonWidget : public BVControlPeer<VXNativeButtonWidget> {
public:
    ~BVNativeButtonWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void onUpdateColors() override;
    void sizeToContent() override;
    bool setImageUsingResource(std::string const& name) override;
    void setFont(VXFont const* font) override;
    void setText(std::string const& text) override;
    std::string text() const override;
    void setType(ButtonType type) override;
    void setSelected(bool selected) override;
    bool selected() const override;
    void setBorderMask(unsigned int mask) override;

    BVButton* button() const;

private:
    // The face shown is a stand-in for a picture this platform cannot show.
    bool _standIn = false;
};

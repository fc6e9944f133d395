#pragma once

#include "BVControlPeer.h"

#include "ui/VXNativePullDownWidget.h"

#include <string>
#include <vector>

class BVPopUpButton;

// The peer of the pull-down: choices of (tag, title); the control holds titles and numbers,
// the peer the tags.
class BVNativePullDownWidget : public BVControlPeer<VXNativePullDownWidget> {
public:
    ~BVNativePullDownWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void onUpdateColors() override;
    void setExteriorRect(VXRect rect) override;
    void setEnabled(bool enabled) override;
    void setFont(VXFont const* font) override;
    void removeAll() override;
    void addChoice(std::string const& tag, std::string const& title) override;
    void addSeparator() override;
    bool setSelection(std::string const& tag) override;
    bool setSelection(unsigned int index) override;
    std::string selection() const override;
    unsigned int count() const override;

    BVPopUpButton* button() const;

private:
    std::vector<std::string> _tags;
};

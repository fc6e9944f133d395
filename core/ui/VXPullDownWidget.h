#pragma once

#include "runtime/VXColor.h"
#include "ui/VXNativePullDownWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

// A fixed list of (tag, title) choices over "BVNativePullDownWidget"; its value is the tag of
// the selected choice.
class VXPullDownWidget : public VXWidgetBase {
public:
    explicit VXPullDownWidget(VXWidgetBase* parent);
    ~VXPullDownWidget() override;

    std::string stringValue() const override;
    // Reaches the peer only for another tag; a tag no choice has leaves the selection.
    void setStringValue(std::string const& value) override;
    VXNativePullDownWidget* nativeWidget() const override;
    void onUpdateColors() override;

    void removeAll();
    void addChoice(std::string const& tag, std::string const& title);
    void addSeparator();
    bool setSelectionByTag(std::string const& tag);
    bool setSelectionByIndex(unsigned int index);
    std::string selection() const;
    unsigned int count() const;

private:
    bool _defaultColors = true;
    VXColor _textColor = colorBlack;
    VXColor _backgroundColor = colorWhite;
};

/*
 * Puts an editable combo box behind the core's VXNativeComboWidget interface; text and suggestions
 * stay in the box, so the peer adds no fields.
 */
#pragma once

#include "BVControlPeer.h"

#include "ui/VXNativeComboWidget.h"

class BVComboBox;

// The peer of the editable combo box.
class BVNativeComboWidget : public BVControlPeer<VXNativeComboWidget> {
public:
    ~BVNativeComboWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void onUpdateColors() override;
    VXRect exteriorRect() const override;
    void setExteriorRect(VXRect rect) override;
    // Also recolours the box, since a disabled one uses another text colour.
    void setEnabled(bool enabled) override;
    void setFont(VXFont const* font) override;
    std::string text() const override;
    void setText(std::string const& text) override;
    std::string placeholderText() const override;
    void setPlaceholderText(std::string const& text) override;
    void removeAll() override;
    void addChoice(std::string const& text) override;
    unsigned int count() const override;
    // An empty string for an index at or past count().
    std::string choice(unsigned int index) const override;

    BVComboBox* combo() const;
};

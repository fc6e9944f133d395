#pragma once

#include "dialogs/VXDialogFrameBase.h"

// A frame embedded in another widget: no window and no button row; its pages are centred
// horizontally and it keeps the size its parent gives it.
class VXViewDialog : public VXDialogFrameBase {
public:
    VXViewDialog(std::string const& title, VXCustomWidget* parent);
    ~VXViewDialog() override;

    void layoutThis() override;
    void layoutChildren() override;
    VXPlatform::ColorEnum backgroundColorIndex() const override;
    void showDialog();
};

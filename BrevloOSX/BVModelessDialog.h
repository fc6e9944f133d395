#pragma once

#include "BVDialogWindow.h"

// The window of a modeless dialog: shown at once; Escape does nothing.
class BVModelessDialog : public BVDialogWindow {
    Q_OBJECT
public:
    using BVDialogWindow::BVDialogWindow;

    void showDialog() override;
};

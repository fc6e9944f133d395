#pragma once

#include "BVDialogWindow.h"

// The window of a modal dialog: showDialog runs its modal loop until endDialog; Escape clicks
// the cancel button.
class BVModalDialog : public BVDialogWindow {
    Q_OBJECT
public:
    using BVDialogWindow::BVDialogWindow;

    void showDialog() override;
    bool running() const { return _running; }

protected:
    void cancelOperation() override { titlebarCloseAction(); }

private:
    bool _running = false;
};

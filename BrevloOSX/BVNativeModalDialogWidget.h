#pragma once

#include "BVNativeDialogWidget.h"

// The peer of a modal dialog frame.
class BVNativeModalDialogWidget : public BVNativeDialogWidget {
protected:
    BVDialogWindow* makeWindow(QWidget* parentWindow) override;
};

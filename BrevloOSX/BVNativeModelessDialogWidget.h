#pragma once

#include "BVNativeDialogWidget.h"

// The peer of a modeless dialog frame: ending it ends field editing first.
class BVNativeModelessDialogWidget : public BVNativeDialogWidget {
public:
    void endDialog() override;

protected:
    BVDialogWindow* makeWindow(QWidget* parentWindow) override;
};

#pragma once

#include "homepages/VXTrainingLoadPage.h"

// The RAMP preferences page: its figure's constant and bounds.
class VXRampDialogPage : public VXTrainingLoadPage {
public:
    VXRampDialogPage(VXCustomWidget* parent, VXRootWidget* root);
    ~VXRampDialogPage() override;

    static void run(VXRootWidget* root);
    static VXTrainingLoadFigure const& figureOf();
};

#pragma once

#include "homepages/VXTrainingLoadPage.h"

// The CTL preferences page: its figure's constant and bounds.
class VXCtlDialogPage : public VXTrainingLoadPage {
public:
    VXCtlDialogPage(VXCustomWidget* parent, VXRootWidget* root);
    ~VXCtlDialogPage() override;

    static void run(VXRootWidget* root);
    static VXTrainingLoadFigure const& figureOf();
};

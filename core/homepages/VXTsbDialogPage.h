#pragma once

#include "homepages/VXTrainingLoadPage.h"

// The TSB preferences page: its figure's constant and bounds.
class VXTsbDialogPage : public VXTrainingLoadPage {
public:
    VXTsbDialogPage(VXCustomWidget* parent, VXRootWidget* root);
    ~VXTsbDialogPage() override;

    static void run(VXRootWidget* root);
    static VXTrainingLoadFigure const& figureOf();
};

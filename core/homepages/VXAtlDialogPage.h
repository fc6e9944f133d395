#pragma once

#include "homepages/VXTrainingLoadPage.h"

// The ATL preferences page: its figure's constant and bounds.
class VXAtlDialogPage : public VXTrainingLoadPage {
public:
    VXAtlDialogPage(VXCustomWidget* parent, VXRootWidget* root);
    ~VXAtlDialogPage() override;

    static void run(VXRootWidget* root);
    static VXTrainingLoadFigure const& figureOf();
};

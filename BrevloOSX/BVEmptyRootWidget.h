#pragma once

#include "widgets/VXWidgetBase.h"

class BVNativeCustomWidget;
class QWidget;

// Stands in for the main window's root widget until that exists: fills the window, draws a
// notice through the drawing context and receives the application's updates and actions.
class BVEmptyRootWidget : public VXWidgetBase {
public:
    explicit BVEmptyRootWidget(QWidget* window);
    ~BVEmptyRootWidget() override;

    void onDraw(VXDrawingContext* context) override;

private:
    BVNativeCustomWidget* _peer = nullptr;
};

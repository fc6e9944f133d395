#include "widgets/VXBusyWidget.h"

#include "widgets/VXSpinContent.h"

VXBusyWidget::VXBusyWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeBusyWidget", parent)
{
    setContent(new VXSpinContent(nullptr, this));
}

VXBusyWidget::~VXBusyWidget()
{
    // The ticker reaches this widget; it is joined while the widget is still whole.
    if (VXSpinContent* spin = spinContent())
        spin->stop();
    destroyContent();
}

VXSpinContent* VXBusyWidget::spinContent() const
{
    return dynamic_cast<VXSpinContent*>(content());
}

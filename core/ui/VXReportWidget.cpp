/*
 * Makes a text view read-only and unwrapped at construction; clearing sets empty text.
 */
#include "ui/VXReportWidget.h"

VXReportWidget::VXReportWidget(VXWidgetBase* parent) : VXTextEditWidget(parent)
{
    setEditable(false);
    setWordWrap(false);
}

VXReportWidget::~VXReportWidget() = default;

void VXReportWidget::clear()
{
    setText("");
}

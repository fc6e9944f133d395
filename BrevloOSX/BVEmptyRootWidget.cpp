/*
 * Registers a placeholder root widget with the application for its whole life and paints a title
 * above a notice, both centred across the window.
 */
#include "BVEmptyRootWidget.h"

#include "BVApp.h"
#include "BVNativeCustomWidget.h"

#include "widgets/VXDrawingContext.h"

BVEmptyRootWidget::BVEmptyRootWidget(QWidget* window) : _peer(new BVNativeCustomWidget())
{
    _peer->createInHost(this, window);
    setNativeWidget(_peer);
    theApp()->addRootWidget(this);
}

BVEmptyRootWidget::~BVEmptyRootWidget()
{
    // Undoes the constructor in reverse: the application lets go of the widget first, and the peer
    // is detached before it is deleted, so no pointer to it is left behind.
    theApp()->removeRootWidget(this);
    setNativeWidget(nullptr);
    delete _peer;
}

void BVEmptyRootWidget::onDraw(VXDrawingContext* context)
{
    if (!context)
        return;
    VXRect const area = context->contentRect();
    context->setFillColor(VXColor::colorWithFloats(0.16f, 0.17f, 0.19f, 1.0f));
    context->drawSolidRect(area);
    context->setFont(theApp()->font(150.0f, true, false, false));
    context->setTextColor(colorWhite);
    context->setHorzAlign(HorzAlignCenter);
    context->setVertAlign(VertAlignMiddle);
    context->drawText(VXRect(0, 0, area.width(), area.height() / 2), "ZYL4", 0.0f);
    context->setFont(theApp()->font(100.0f, false, false, false));
    context->setTextColor(VXColor::colorWithFloats(0.75f, 0.77f, 0.8f, 1.0f));
    context->setVertAlign(VertAlignTop);
    // Starts 8 units below the middle: at a height of 600 the title's box ends at 300 and this one
    // begins at 308.
    context->drawText(VXRect(0, area.height() / 2 + 8, area.width(), area.height() / 2),
                      "The main window is not built yet.", 0.0f);
}

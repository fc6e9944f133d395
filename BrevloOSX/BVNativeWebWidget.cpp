/*
 * Hosts a web view that is given no address: setUrl drops its argument and url() is empty.
 * Pictures are taken from the view, and the clipboard copy uses the same picture.
 */
#include "BVNativeWebWidget.h"

#include "BVWebView.h"

#include "runtime/VXClass.h"


namespace {

VXObject* makePeer()
{
    return new BVNativeWebWidget();
}

VXClass const registration("BVNativeWebWidget", &makePeer);

} // namespace

BVWebView* BVNativeWebWidget::view() const
{
    return static_cast<BVWebView*>(control());
}

bool BVNativeWebWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    return attach(owner, parent, new BVWebView());
}

VXImage* BVNativeWebWidget::imageFromWidget(VXRect rect)
{
    return pictureOf(view(), rect);
}

void BVNativeWebWidget::copyImageToClipboard(VXRect rect)
{
    copyPicture(imageFromWidget(rect));
}

void BVNativeWebWidget::setEnabled(bool enabled)
{
    // Only this flag changes; the view itself is not told.
    _enabled = enabled;
}

bool BVNativeWebWidget::enabled() const
{
    return _enabled;
}

std::string BVNativeWebWidget::url() const
{
    return std::string();
}

void BVNativeWebWidget::setUrl(std::string const&) {}

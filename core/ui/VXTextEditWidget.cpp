#include "ui/VXTextEditWidget.h"

#include "runtime/VXApp.h"

#include <fstream>
#include <iterator>

VXTextEditWidget::VXTextEditWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeTextEditWidget", parent) {}

VXTextEditWidget::~VXTextEditWidget() = default;

VXNativeTextEditWidget* VXTextEditWidget::nativeWidget() const
{
    return dynamic_cast<VXNativeTextEditWidget*>(VXWidgetBase::nativeWidget());
}

void VXTextEditWidget::onUpdateColors()
{
    VXWidgetBase::onUpdateColors();
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->onUpdateColors();
}

bool VXTextEditWidget::loadHtmlFromFile(std::string const& path)
{
    VXNativeTextEditWidget* peer = nativeWidget();
    if (!peer || path.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // Read one byte past the bound to tell an oversized file from one that just fits.
    std::string html;
    html.resize(maxHtmlBytes + 1);
    in.read(html.data(), static_cast<std::streamsize>(html.size()));
    std::streamsize const got = in.gcount();
    if (got < 0 || static_cast<size_t>(got) > maxHtmlBytes) {
        if (VXApp* app = theVXApp())
            app->log("Not showing %s: larger than %zu bytes", path.c_str(), maxHtmlBytes);
        return false;
    }
    html.resize(static_cast<size_t>(got));
    peer->appendHtml(html, false);
    return true;
}

void VXTextEditWidget::setBackgroundColorX(VXColor const& color)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setBackgroundColor(color);
}

void VXTextEditWidget::setAlternateBackgroundColor(VXColor const& color)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setAlternateBackgroundColor(color);
}

void VXTextEditWidget::setTextColor(VXColor const& color)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setTextColor(color);
}

void VXTextEditWidget::setEditable(bool editable)
{
    if (VXNativeTextEditWidget* peer = nativeWidget())
        peer->setEditable(editable);
}

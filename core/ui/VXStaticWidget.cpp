#include "ui/VXStaticWidget.h"

#include "runtime/VXApp.h"
#include "widgets/VXContent.h"

VXStaticWidget::VXStaticWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    setContent(new VXContent(nullptr));
    onUpdateColors();
}

VXStaticWidget::~VXStaticWidget() = default;

void VXStaticWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    if (content()) {
        if (VXApp* app = theVXApp())
            content()->setTextColor(app->color(VXApp::ColorText));
    }
}

void VXStaticWidget::setFont(VXFont const* font)
{
    if (content())
        content()->setFont(font);
}

void VXStaticWidget::setText(std::string const& text)
{
    if (!content())
        return;
    content()->setText(text, 0);
    invalidateContentRect(content());
}

std::string VXStaticWidget::text() const
{
    return content() ? content()->text() : std::string();
}

void VXStaticWidget::setTextColor(VXColor const& color, bool recursive)
{
    if (!content())
        return;
    if (recursive)
        content()->setTextColorRecursive(color);
    else
        content()->setTextColor(color);
}

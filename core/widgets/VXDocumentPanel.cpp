#include "widgets/VXDocumentPanel.h"

#include "workout/VXDocumentHost.h"

VXDocumentPanel::VXDocumentPanel(VXCustomWidget* parent)
    : VXCustomWidget("BVNativeCustomWidget", parent), _edit(this)
{
    _edit.setTag("edit");
    _edit.setEditable(false);
    if (VXDocumentHost* app = theDocumentHost())
        _edit.loadHtmlFromFile(app->appendToPath(app->desktopPath(), "TestFile.html"));
    onUpdateColors();
}

VXDocumentPanel::~VXDocumentPanel() = default;

void VXDocumentPanel::layoutThis()
{
    _edit.setExteriorRect(layoutRect());
}

void VXDocumentPanel::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    _edit.onUpdateColors();
    if (VXDocumentHost* app = theDocumentHost()) {
        _edit.setBackgroundColorX(app->color(VXPlatform::ColorBackground));
        _edit.setAlternateBackgroundColor(app->color(VXPlatform::ColorBackgroundAlternate));
        _edit.setTextColor(app->color(VXPlatform::ColorText));
    }
}

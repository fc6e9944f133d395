#include "widgets/VXDocumentPanel.h"

#include "runtime/VXApp.h"

VXDocumentPanel::VXDocumentPanel(VXCustomWidget* parent)
    : VXCustomWidget("BVNativeCustomWidget", parent), _edit(this)
{
    _edit.setTag("edit");
    _edit.setEditable(false);
    if (VXApp* app = theVXApp())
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
    if (VXApp* app = theVXApp()) {
        _edit.setBackgroundColorX(app->color(VXApp::ColorBackground));
        _edit.setAlternateBackgroundColor(app->color(VXApp::ColorBackgroundAlternate));
        _edit.setTextColor(app->color(VXApp::ColorText));
    }
}

/*
 * Fills the panel with a single text view and keeps its colours in step with the platform's.
 */
#include "widgets/VXDocumentPanel.h"

#include "runtime/VXPlatform.h"

VXDocumentPanel::VXDocumentPanel(VXCustomWidget* parent)
    : VXCustomWidget("BVNativeCustomWidget", parent), _edit(this)
{
    _edit.setTag("edit");
    _edit.setEditable(false);
    if (VXPlatform* app = theVXPlatform())
        _edit.loadHtmlFromFile(app->appendToPath(app->desktopPath(), "TestFile.html"));
    onUpdateColors();
}

VXDocumentPanel::~VXDocumentPanel() = default;

void VXDocumentPanel::layoutThis()
{
    // Replaces the base version, so a content tree would not be placed here; layout() has just
    // refreshed layoutRect().
    _edit.setExteriorRect(layoutRect());
}

void VXDocumentPanel::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    _edit.onUpdateColors();
    // Set after the view's own update, so these colours have the last word.
    if (VXPlatform* app = theVXPlatform()) {
        _edit.setBackgroundColorX(app->color(VXPlatform::ColorBackground));
        _edit.setAlternateBackgroundColor(app->color(VXPlatform::ColorBackgroundAlternate));
        _edit.setTextColor(app->color(VXPlatform::ColorText));
    }
}

/*
 * Lays out dialog pages inside another widget: each page gets its own dialog size, centred across
 * the interior and set at the top, and showing the frame only prepares it.
 */
#include "dialogs/VXViewDialog.h"

#include "dialogs/VXDialogPageBase.h"

#include <vector>

VXViewDialog::VXViewDialog(std::string const& title, VXCustomWidget* parent)
    : VXDialogFrameBase("BVNativeCustomWidget", title, parent)
{
    onUpdateColors();
}

VXViewDialog::~VXViewDialog() = default;

void VXViewDialog::layoutThis()
{
    VXCustomWidget::layoutThis();
}

void VXViewDialog::layoutChildren()
{
    float const width = interiorRect().width();
    // A copy of the list, so that the loop's iterators stay valid should a page's layout change
    // the children.
    std::vector<VXWidgetBase*> const children(beginChild(), endChild());
    for (VXWidgetBase* child : children) {
        auto* page = dynamic_cast<VXDialogPageBase*>(child);
        if (!page)
            continue;
        VXSize const size = page->dialogSize();
        // A page 300 wide in an interior of 500 starts at 100; a wider page gets a negative x and
        // overhangs both sides equally.
        page->setExteriorRect(VXRect((width - size.width()) / 2, 0, size.width(), size.height()));
        page->layout(false);
    }
}

VXPlatform::ColorEnum VXViewDialog::backgroundColorIndex() const
{
    return VXPlatform::ColorBackground;
}

void VXViewDialog::showDialog()
{
    prepareDialog();
}

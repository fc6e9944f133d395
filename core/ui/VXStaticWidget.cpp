/*
 * Shows text and an image through a root content node that the constructor makes; the text, font
 * and alignment calls are passed on to that node and do nothing without it. Colours are derived,
 * not stored: setColorForState works them out from validity and the root's state, and
 * onUpdateColors runs it again. The image node is a child of the root, made by the first call that
 * sets an image, and layoutThis fits it into the widget.
 */
#include "ui/VXStaticWidget.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXContent.h"
#include "widgets/VXFont.h"
#include "widgets/VXImageContent.h"

VXStaticWidget::VXStaticWidget(VXWidgetBase* parent) : VXStaticWidget("BVNativeCustomWidget", parent) {}

VXStaticWidget::VXStaticWidget(char const* nativeClassName, VXWidgetBase* parent)
    : VXCustomWidget(nativeClassName, parent)
{
    auto* root = new VXContent(nullptr);
    root->setLineBreak(LineBreakWordWrap);
    // Must come before onUpdateColors, which finds nothing to colour while there is no root.
    setContent(root);
    onUpdateColors();
}

VXStaticWidget::~VXStaticWidget() = default;

std::string VXStaticWidget::text() const
{
    return content() ? content()->text() : std::string();
}

std::string VXStaticWidget::stringValue() const
{
    return text();
}

void VXStaticWidget::setStringValue(std::string const& value)
{
    // Setting the same text again costs no redraw; setText itself does not compare.
    if (value != text())
        setText(value);
}

void VXStaticWidget::redrawRoot()
{
    if (content())
        invalidateContentRect(content());
}

void VXStaticWidget::setText(std::string const& text)
{
    if (!content())
        return;
    content()->setText(text, 0);
    redrawRoot();
}

VXFont const* VXStaticWidget::font() const
{
    return content() ? content()->font() : nullptr;
}

void VXStaticWidget::setFont(VXFont const* font)
{
    if (content())
        content()->setFont(font);
}

void VXStaticWidget::setHorzAlign(HorzAlign align)
{
    if (content())
        content()->setHorzAlign(align);
}

void VXStaticWidget::setVertAlign(VertAlign align)
{
    if (content())
        content()->setVertAlign(align);
}

void VXStaticWidget::setLineBreak(LineBreak mode)
{
    if (content())
        content()->setLineBreak(mode);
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

void VXStaticWidget::setValid(bool valid)
{
    // Set before the update, because setColorForState reads it.
    _valid = valid;
    onUpdateColors();
}

void VXStaticWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    setColorForState();
}

void VXStaticWidget::setColorForState()
{
    VXContent* root = content();
    VXPlatform* app = theVXPlatform();
    if (!root || !app)
        return;
    VXColor background = colorClear;
    VXPlatform::ColorEnum text = VXPlatform::ColorText;
    // The order of the tests is the priority: invalid, disabled, selected, hover. An invalid
    // widget that is also selected therefore gets the error text on a clear background, without
    // the selection colour.
    if (!_valid)
        text = VXPlatform::ColorErrorText;
    else if (!root->enabled())
        text = VXPlatform::ColorTextDisabled;
    else if (root->selected()) {
        background = app->color(VXPlatform::ColorBackgroundSelected);
        text = VXPlatform::ColorTextSelected;
    } else if (root->hover())
        text = VXPlatform::ColorTextHover;
    root->setBackgroundColor(background, false);
    root->setTextColor(app->color(text));
}

bool VXStaticWidget::onMouseDown(VXPoint, unsigned int modifiers)
{
    if (visible()) {
        // A local copy, so the name passed on stays the same even if a handler changes the tag.
        // The click counts as handled whether or not the widget is visible.
        std::string const sender = tag();
        action(sender, "clicked", stringFormat("%u", modifiers));
    }
    return true;
}

bool VXStaticWidget::onMouseDoubleClick(VXPoint, unsigned int modifiers)
{
    if (visible()) {
        std::string const sender = tag();
        action(sender, "doubleclicked", stringFormat("%u", modifiers));
    }
    return true;
}

VXImageContent* VXStaticWidget::imageNode()
{
    // Made once and reused, so a later image replaces the earlier one in the same node. Without a
    // root the result is null, which the callers test.
    if (!_imageContent && content()) {
        _imageContent = new VXImageContent(nullptr);
        content()->add(_imageContent);
    }
    return _imageContent;
}

void VXStaticWidget::setImageUsingResource(std::string const& name, VXColor const& tint)
{
    if (VXImageContent* node = imageNode())
        node->setImageUsingResource(name, tint);
    redrawRoot();
}

void VXStaticWidget::setImageUsingPath(std::string const& path)
{
    if (VXImageContent* node = imageNode())
        node->setImageUsingPath(path);
    redrawRoot();
}

void VXStaticWidget::setImageUsingGravatar(std::string const& address)
{
    if (VXImageContent* node = imageNode())
        node->setImageUsingGravatar(address, 50);
    redrawRoot();
}

void VXStaticWidget::cropImageToOval(VXSize const& size)
{
    // Does not make a node, as there is no image to crop yet.
    if (!_imageContent)
        return;
    _imageContent->cropImageToOval(size);
    redrawRoot();
}

VXSize VXStaticWidget::imageSize() const
{
    return _imageContent ? _imageContent->imageSize() : VXSize(0, 0);
}

void VXStaticWidget::layoutThis()
{
    if (_imageContent) {
        VXRect r = interiorRect();
        VXSize const image = _imageContent->imageSize();
        float const w = image.width();
        float const h = image.height();
        // All three are divisors below; if one is zero the image keeps the rectangle it had.
        if (!almostEqual(h, 0) && !almostEqual(w, 0) && !almostEqual(r.height(), 0)) {
            VXRect const interior = interiorRect();
            // Fits the image whole, keeping its proportions, and centres it on the axis with room
            // to spare. A 50 by 50 image in a 200 by 100 interior has 2 > 1, so its width becomes
            // 100 * 50 / 50 = 100 and x is (200 - 100) / 2 = 50. In a 100 by 200 interior the
            // height becomes 100 and y is 50.
            if (r.width() / r.height() > w / h) {
                r.setWidth(r.height() * w / h);
                r.setX((interior.width() - r.width()) / 2);
            } else {
                r.setHeight(r.width() * h / w);
                r.setY((interior.height() - r.height()) / 2);
            }
            _imageContent->setRect(r);
        }
    }
    // Runs last, so the image's rectangle is already set when the base class lays out.
    VXCustomWidget::layoutThis();
}

void VXStaticWidget::sizeToContent()
{
    if (!content())
        return;
    // Starts from the root's rectangle as it stands and widens it by the cell padding on each
    // side; its position goes into the widget's rectangle too.
    VXRect r = content()->rect();
    r.setWidth(roundUpToFloat(r.width() + VXContent::standardCellPadding(VXContent::Left) +
                              VXContent::standardCellPadding(VXContent::Right)));
    r.setHeight(roundUpToFloat(r.height() + VXContent::standardCellPadding(VXContent::Top) +
                               VXContent::standardCellPadding(VXContent::Bottom)));
    setExteriorRect(r);
}

/*
 * Shows a single table row inside a custom widget and treats that row as one target for hovering
 * and clicking. setText and setImage fill a cell of row 0 and both end in finishColumn, which lays
 * the table out, asks for a repaint and restores the normal text colour. Mouse enter and leave
 * switch the colour of the whole row through setRowColor. The table is built in the constructor,
 * and the other methods use it without a null check.
 */
#include "ui/VXGroupBoxWidget.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXContent.h"
#include "widgets/VXFont.h"
#include "widgets/VXImageContent.h"
#include "widgets/VXTableContent.h"

VXGroupBoxWidget::VXGroupBoxWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    auto* root = new VXContent(nullptr);
    // The table hangs below the root, and _groupTable is a plain pointer into that tree, so the
    // tree has to remain the widget's content.
    _groupTable = new VXTableContent(root);
    setContent(root);
    onUpdateColors();
}

VXGroupBoxWidget::~VXGroupBoxWidget() = default;

std::string VXGroupBoxWidget::text(unsigned int column)
{
    return _groupTable->textForCell(0, column);
}

void VXGroupBoxWidget::finishColumn(unsigned int column)
{
    _groupTable->setVisibleByCell(0, column, true);
    _groupTable->layoutContent();
    if (content())
        invalidateContentRect(content());
    // Gives the new cell the row's text colour; a hover colour showing at that moment is replaced
    // too.
    onUpdateColors();
}

void VXGroupBoxWidget::setText(unsigned int column, std::string const& text)
{
    _groupTable->setTextByCell(0, column, text);
    _groupTable->setPaddingByCell(0, column, 0, 0, 0, 0);
    // Column 0 is the heading and gets the larger role "h1"; the others use "default". Without a
    // platform the cell's font is left alone.
    if (VXPlatform* app = theVXPlatform())
        _groupTable->setFontByCell(0, column, app->font(column == 0 ? "h1" : "default"));
    finishColumn(column);
}

void VXGroupBoxWidget::setImage(unsigned int column, std::string const& resource)
{
    _groupTable->setImageByCell(0, column, resource);
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
    // An average character width of 8 gives 12 on each side.
    float const side = 1.5f * (standard ? standard->averageWidth() : 0.0f);
    // The vertical padding is taken from the cell in column 1, so the image lines up with the text
    // there. It is read only now: a later change to column 1 does not reach the image.
    VXContent* textCell = _groupTable->contentForCell(0, 1);
    float const top = textCell ? textCell->padding(VXContent::Top) : 0;
    float const bottom = textCell ? textCell->padding(VXContent::Bottom) : 0;
    _groupTable->setPaddingByCell(0, column, side, top, side, bottom);
    if (auto* image = dynamic_cast<VXImageContent*>(_groupTable->contentForCell(0, column))) {
        VXFont const* font = image->font();
        float const line = font ? font->lineHeight() : 0;
        VXSize const size = image->imageSize();
        // A picture that did not load has no size: the cell keeps only its padding.
        float imageWidth = 0;
        // Scales the picture to one text line and keeps its proportions: 40 by 20 at a line height
        // of 16 gives a width of 32, and with 12 on each side the cell is 56 wide. The test also
        // prevents a division by zero.
        if (size.width() > 0 && size.height() > 0)
            imageWidth = line * size.width() / size.height();
        VXRect r = image->rect();
        r.setWidth(imageWidth + side + side);
        r.setHeight(line + top + bottom);
        image->setRect(r);
    }
    finishColumn(column);
}

void VXGroupBoxWidget::setColumnWidth(unsigned int column, float width)
{
    _groupTable->setWidthByCol(column, width);
}

void VXGroupBoxWidget::setColumnAlignment(unsigned int column, HorzAlign align)
{
    _groupTable->setHorzAlignByCell(0, column, align);
}

void VXGroupBoxWidget::setExteriorRect(VXRect rect)
{
    // The base takes the new rectangle first, so the table is laid out after the size has changed.
    VXCustomWidget::setExteriorRect(rect);
    _groupTable->layoutContent();
}

void VXGroupBoxWidget::setRowColor(int index)
{
    VXPlatform* app = theVXPlatform();
    if (!app)
        return;
    unsigned int const columns = _groupTable->countOfColumns(0);
    for (unsigned int c = 0; c < columns; ++c)
        _groupTable->setTextColorByCell(0, c, app->color(static_cast<VXPlatform::ColorEnum>(index)));
}

void VXGroupBoxWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    setRowColor(VXPlatform::ColorText);
}

bool VXGroupBoxWidget::inTable(VXContent const* node) const
{
    // Accepts the table itself or anything below it; null, as for a point that hits nothing, is
    // not in the table.
    return node && (node == _groupTable || node->descendsFrom(_groupTable));
}

void VXGroupBoxWidget::onMouseEnterContent(VXContent* node)
{
    if (!inTable(node))
        return;
    setRowColor(VXPlatform::ColorTextHover);
    invalidateContentRect(_groupTable);
}

void VXGroupBoxWidget::onMouseLeaveContent(VXContent* node)
{
    if (!inTable(node))
        return;
    setRowColor(VXPlatform::ColorText);
    invalidateContentRect(_groupTable);
}

bool VXGroupBoxWidget::onMouseDown(VXPoint point, unsigned int modifiers)
{
    // Clicks with a modifier key are still reported as handled, but send no action.
    if (modifiers != 0 || !content())
        return true;
    if (inTable(content()->hitTest(point))) {
        // The tag is copied because the handler may delete this widget; no member is touched after
        // the action.
        std::string const sender = tag();
        action(sender, "clicked", "");
    }
    return true;
}

/*
 * Colours a link cell by hover alone, so selection, hero and highlight have no effect on it.
 */
#include "widgets/VXTableCellHyperlinkContent.h"

VXTableCellHyperlinkContent::VXTableCellHyperlinkContent(VXContent* parent) : VXTableCellContent(parent) {}

VXTableCellHyperlinkContent::~VXTableCellHyperlinkContent() = default;

void VXTableCellHyperlinkContent::setHover(bool hover)
{
    VXTableCellContent::setHover(hover);
    // The colour choice reads hover(), so the base call comes first.
    setColorForState();
}

void VXTableCellHyperlinkContent::setColorForState()
{
    setTextColor(hover() ? VXColor::colorWithBytes(0, 120, 206, 255) : colorBlack);
    setBackgroundColor(colorClear, false);
}

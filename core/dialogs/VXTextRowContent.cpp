/*
 * Places label and widget columns side by side and answers width questions about them by column
 * id. Ids may have gaps, and a row tells a gap apart from its own end, so that shorter rows do not
 * affect the alignment of a block. Widths set from outside reach label columns only. Hover and
 * selection recolour the columns only while the row is a hotspot.
 */
#include "dialogs/VXTextRowContent.h"

#include "dialogs/VXTextColumnContent.h"
#include "dialogs/VXWidgetContent.h"
#include "runtime/VXPlatform.h"
#include "widgets/VXFont.h"

#include <limits>

float VXTextRowContent::noColumn()
{
    // The largest float, so callers must compare with it before taking a maximum, or it would win
    // over every real width.
    return std::numeric_limits<float>::max();
}

VXTextRowContent::VXTextRowContent() : VXContent(nullptr) {}

VXTextRowContent::~VXTextRowContent() = default;

void VXTextRowContent::addLabelColumn(unsigned int columnId, std::string const& text)
{
    auto* column = new VXTextColumnContent(columnId, text);
    column->setRect(column->contentRect());
    add(column);
}

void VXTextRowContent::addWidgetColumn(unsigned int columnId, VXWidgetBase* widget, unsigned int widthChars,
                                       unsigned int heightLines)
{
    auto* column = new VXWidgetContent(columnId, widget, widthChars, heightLines);
    // This fixes the width of the widget column: setColumnWidth passes over it, and layoutContent
    // changes only its origin.
    column->setRect(column->contentRect());
    add(column);
}

// In a row with ids 0 and 2, id 2 gives its own minimum width, id 1 gives 0 and id 3 gives
// noColumn(). A row without columns gives noColumn() for every id.
float VXTextRowContent::minimumColumnWidth(unsigned int columnId)
{
    bool seen = false;
    unsigned int largest = 0;
    for (auto it = firstChild(); it != lastChild(); ++it) {
        unsigned int id = 0;
        float width = 0;
        if (auto* label = dynamic_cast<VXTextColumnContent*>(*it)) {
            id = label->columnId();
            width = label->minimumWidth();
        } else if (auto* widget = dynamic_cast<VXWidgetContent*>(*it)) {
            id = widget->columnId();
            width = widget->minimumWidth();
        } else {
            continue;
        }
        if (id == columnId)
            return width;
        // Ids need not be added in rising order, so the largest is tracked over the whole row.
        largest = seen ? std::max(largest, id) : id;
        seen = true;
    }
    return !seen || columnId > largest ? noColumn() : 0;
}

void VXTextRowContent::setColumnWidth(unsigned int columnId, float width)
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* label = dynamic_cast<VXTextColumnContent*>(*it);
        // Each label with the id is set, although minimumColumnWidth measures only the first
        // match.
        if (label && label->columnId() == columnId) {
            VXRect r = label->rect();
            r.setWidth(width);
            label->setRect(r);
        }
    }
}

void VXTextRowContent::setHorzAlign(unsigned int columnId, HorzAlign align)
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* label = dynamic_cast<VXTextColumnContent*>(*it);
        if (label && label->columnId() == columnId)
            label->setHorzAlign(align);
    }
}

// Only stores the flag; colours follow at the next change of hover or selection.
void VXTextRowContent::setHotspot(bool hotspot)
{
    _hotspot = hotspot;
}

void VXTextRowContent::layoutContent()
{
    VXPlatform* app = theVXPlatform();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    float const gap = font ? font->averageWidth() : 0;
    float x = 0;
    for (auto it = firstChild(); it != lastChild(); ++it) {
        VXContent* column = *it;
        VXRect r = column->rect();
        // Widths of 40 and 60 with a gap of 6 put the columns at 0 and 46, and a third at 112.
        r.setOrigin(VXPoint(x, 0));
        column->setRect(r);
        x += r.width() + gap;
        // Runs after setRect, because a widget column places its widget from the rectangle just
        // set.
        column->layoutContent();
    }
    setRect(contentRect());
}

void VXTextRowContent::setHover(bool hover)
{
    // The base takes the new state first, so that the recolouring below comes after the change.
    VXContent::setHover(hover);
    if (_hotspot)
        setColorForState();
}

void VXTextRowContent::setSelected(bool selected)
{
    VXContent::setSelected(selected);
    if (_hotspot)
        setColorForState();
}

void VXTextRowContent::setColorForState()
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setColorForState();
}

/*
 * Stacks a heading and form rows from top to bottom and passes column requests on to the rows. A
 * caller first asks for the minimum width of a column, then sets the width it chose, then lays the
 * block out. The heading is a child like the rows, so the column methods tell rows apart by
 * dynamic_cast.
 */
#include "dialogs/VXTextBlockContent.h"

#include "dialogs/VXTextRowContent.h"
#include "runtime/VXPlatform.h"

#include <algorithm>

VXTextBlockContent::VXTextBlockContent(char const* title) : VXContent(nullptr)
{
    auto* head = new VXContent(nullptr);
    if (VXPlatform* app = theVXPlatform())
        head->setFont(app->font(110, true, false, false));
    if (title && *title)
        head->setText(title, 0);
    else
        head->setVisible(false);
    // Measured once font and text are set, because layoutContent takes the height from this
    // rectangle.
    head->setRect(head->contentRect());
    add(head);
}

VXTextBlockContent::~VXTextBlockContent() = default;

VXContent* VXTextBlockContent::heading() const
{
    return countChildren() > 0 ? *firstChild() : nullptr;
}

VXTextRowContent* VXTextBlockContent::addRow()
{
    auto* row = new VXTextRowContent();
    add(row);
    return row;
}

float VXTextBlockContent::minimumColumnWidth(unsigned int columnId)
{
    float const none = VXTextRowContent::noColumn();
    bool counted = false;
    float width = 0;
    // With rows answering 40, 0 and noColumn() the result is 40; the 0 comes from a row that skips
    // the column but goes on after it.
    for (auto it = firstChild(); it != lastChild(); ++it) {
        auto* row = dynamic_cast<VXTextRowContent*>(*it);
        if (!row)
            continue;
        float const w = row->minimumColumnWidth(columnId);
        // A row that ends before the column says nothing about it.
        if (w == none)
            continue;
        counted = true;
        width = std::max(width, w);
    }
    return counted ? std::max(width, 0.0f) : none;
}

void VXTextBlockContent::setColumnWidth(unsigned int columnId, float width)
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        if (auto* row = dynamic_cast<VXTextRowContent*>(*it))
            row->setColumnWidth(columnId, width);
    }
}

void VXTextBlockContent::setHorzAlign(unsigned int columnId, HorzAlign align)
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        if (auto* row = dynamic_cast<VXTextRowContent*>(*it))
            row->setHorzAlign(columnId, align);
    }
}

void VXTextBlockContent::layoutContent()
{
    float y = 0;
    for (auto it = firstChild(); it != lastChild(); ++it) {
        VXContent* child = *it;
        // A hidden child takes no space, so without a title the first row starts at 0.
        if (!child->visible())
            continue;
        VXRect r = child->rect();
        r.setOrigin(VXPoint(0, y));
        // The origin is set before the child lays itself out, because widget columns further down
        // work out their place from the rectangles above them.
        child->setRect(r);
        y += r.height() + 2;
        child->layoutContent();
    }
    // The block takes the size of its content, which the panel reads as the block's height.
    setRect(contentRect());
}

void VXTextBlockContent::setColorForState()
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setColorForState();
}

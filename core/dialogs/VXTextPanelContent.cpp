/*
 * Flows the blocks of a form into panel columns and centres the outcome in the panel. Layout works
 * in passes: align all blocks to learn their heights, place them column by column, align each
 * finished column on its own, then shift everything and lay the blocks out again. The panel's
 * rectangle must be set beforehand, since an empty one ends the layout at once.
 */
#include "dialogs/VXTextPanelContent.h"

#include "dialogs/VXTextBlockContent.h"
#include "dialogs/VXTextRowContent.h"
#include "runtime/VXPlatform.h"
#include "widgets/VXFont.h"

#include <algorithm>

VXTextPanelContent::VXTextPanelContent(char const* title) : VXContent(nullptr)
{
    auto* head = new VXContent(nullptr);
    if (VXPlatform* app = theVXPlatform())
        head->setFont(app->font(120, true, false, false));
    if (title && *title)
        head->setText(title, 0);
    else
        head->setVisible(false);
    head->setRect(head->contentRect());
    head->setHorzAlign(HorzAlignCenter);
    add(head);
}

VXTextPanelContent::~VXTextPanelContent() = default;

VXContent* VXTextPanelContent::heading() const
{
    return countChildren() > 0 ? *firstChild() : nullptr;
}

void VXTextPanelContent::setHorzAlign(unsigned int columnId, HorzAlign align)
{
    for (auto it = firstChild(); it != lastChild(); ++it) {
        if (auto* block = dynamic_cast<VXTextBlockContent*>(*it))
            block->setHorzAlign(columnId, align);
    }
}

// The width of a form column is known only after all blocks have been asked, hence two loops per
// id: minimum widths of 40 and 60 give both blocks 60. An id that no block has adds 0.
float VXTextPanelContent::alignColumns(ChildIterator first, ChildIterator end)
{
    float const none = VXTextRowContent::noColumn();
    float total = 0;
    for (unsigned int id = 0; id < 10; ++id) {
        float width = 0;
        for (auto it = first; it != end; ++it) {
            auto* block = dynamic_cast<VXTextBlockContent*>(*it);
            if (!block)
                continue;
            float const w = block->minimumColumnWidth(id);
            if (w != none)
                width = std::max(width, w);
        }
        for (auto it = first; it != end; ++it) {
            if (auto* block = dynamic_cast<VXTextBlockContent*>(*it)) {
                block->setColumnWidth(id, width);
                block->layoutContent();
            }
        }
        total += width;
    }
    return total;
}

void VXTextPanelContent::layoutContent()
{
    VXRect const panel = rect();
    if (panel.width() == 0 || panel.height() == 0 || countChildren() == 0)
        return;
    VXPlatform* app = theVXPlatform();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    // Blocks stand half a line apart and panel columns five average characters; both gaps are 0
    // without a font.
    float const lineGap = font ? font->lineHeight() / 2 : 0;
    float const columnGap = font ? 5 * font->averageWidth() : 0;
    ChildIterator const begin = firstChild();
    ChildIterator const end = lastChild();
    ChildIterator const afterHeading = std::next(begin);
    // A first alignment over all blocks, so that the flow below has laid-out heights to work with.
    alignColumns(afterHeading, end);

    VXContent* head = *begin;
    float top = 0;
    if (head->visible() && !head->text().empty()) {
        VXRect r = head->rect();
        r.setOrigin(VXPoint(0, 0));
        head->setRect(r);
        top = r.height() + lineGap;
    }
    float x = 0;
    float y = top;
    ChildIterator columnStart = afterHeading;
    for (auto it = afterHeading; it != end; ++it) {
        VXContent* child = *it;
        VXRect r = child->rect();
        // With a panel height of 100, blocks of 40, a gap of 8 and no heading, tops are 0 and 48;
        // the third block would end at 136 and opens a new column. The test for y above 0 keeps an
        // oversized block at the very top from being moved on.
        if (y > 0 && y + r.height() > panel.height()) {
            // Realigns only the blocks of the column just filled, so that wide labels elsewhere do
            // not widen it.
            float const width = alignColumns(columnStart, it);
            columnStart = it;
            y = top;
            x += width + columnGap;
        }
        r.setOrigin(VXPoint(x, y));
        child->setRect(r);
        y += r.height() + lineGap;
    }
    // The last column has no following block to close it, so it is aligned here.
    alignColumns(columnStart, end);

    // Shrinks the heading back to its text first; the width given to it by an earlier layout would
    // otherwise count as content.
    head->setRect(VXRect(nullPoint, head->textBounds(maxSize).size()));
    VXRect const content = contentRect();
    VXPoint const shift((panel.width() - content.width()) / 2, (panel.height() - content.height()) / 2);
    VXRect h = head->rect();
    // As wide as the content, so that its centred text stands over the middle of the form.
    h.setWidth(content.width());
    h.setX(shift.x());
    head->setRect(h);
    for (auto it = afterHeading; it != end; ++it) {
        VXContent* child = *it;
        if (!child->visible())
            continue;
        VXRect r = child->contentRect();
        r.offset(shift);
        child->setRect(r);
        // Needed after the shift, because widgets receive their final place only through
        // layoutContent.
        child->layoutContent();
    }
}

void VXTextPanelContent::setColorForState()
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setColorForState();
}

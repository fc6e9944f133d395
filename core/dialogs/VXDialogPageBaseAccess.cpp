/*
 * Reads, writes and rearranges a page's widgets by tag. The value accessors look the child up
 * afresh on each call, so they hold no pointer across a rebuild; setters do nothing when the tag
 * is missing or its widget is of another kind, and getters then give an empty, null or false
 * value. showWidget and resizeWidget move the widgets below the one they change and finish in
 * recomputeHeight, which stores the height that the frame's layout reads through dialogSize.
 */
#include "dialogs/VXDialogPageBase.h"

#include "runtime/VXTime.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXDateTimeWidget.h"
#include "ui/VXTextFieldWidget.h"
#include "ui/VXTokenFieldWidget.h"
#include "runtime/VXNumbers.h"

#include <limits>

// The first match wins, and item keeps what it held when nothing matches. The result is a copy,
// whose widget pointer may outlive the widget.
bool VXDialogPageBase::itemForTag(std::string const& tag, VXDialogItem& item) const
{
    for (VXDialogItem const& candidate : items) {
        if (candidate.tag() == tag) {
            item = candidate;
            return true;
        }
    }
    return false;
}

std::string VXDialogPageBase::stringValue(std::string const& tag)
{
    VXWidgetBase* child = childWithTag(tag);
    if (!child)
        return std::string();
    std::string value = child->stringValue();
    return trim(value);
}

void VXDialogPageBase::setStringValue(std::string const& tag, std::string const& value)
{
    if (VXWidgetBase* child = childWithTag(tag))
        child->setStringValue(value);
}

void VXDialogPageBase::setTokenValue(std::string const& tag, VXTagSet const& tokens)
{
    if (auto* field = dynamic_cast<VXTokenFieldWidget*>(childWithTag(tag)))
        field->setTokens(tokens);
}

VXDateTime VXDialogPageBase::dateTimeValue(std::string const& tag) const
{
    VXWidgetBase const* child = childWithTag(tag);
    if (auto const* picker = dynamic_cast<VXDateTimeWidget const*>(child))
        return picker->dateTime();
    if (auto const* field = dynamic_cast<VXTextFieldWidget const*>(child)) {
        // A text that does not parse gives a default-constructed value, untouched by whatever the
        // attempt left in read.
        VXDateTime value;
        VXDateTime read;
        if (read.setDateTimeFromISOString(field->text()))
            value = read;
        return value;
    }
    return nullDateTime;
}

VXDate VXDialogPageBase::dateValue(std::string const& tag)
{
    return dateTimeValue(tag).date();
}

void VXDialogPageBase::setDateValue(std::string const& tag, VXDate const& date)
{
    // The time part is set to nullTime, so a time held earlier by the picker is replaced.
    if (auto* picker = dynamic_cast<VXDateTimeWidget*>(childWithTag(tag)))
        picker->setDateTime(VXDateTime(date, nullTime));
}

void VXDialogPageBase::setDateTimeValue(std::string const& tag, VXDateTime const& value)
{
    if (auto* picker = dynamic_cast<VXDateTimeWidget*>(childWithTag(tag)))
        picker->setDateTime(value);
}

void VXDialogPageBase::setButtonSelected(std::string const& tag, bool selected)
{
    if (auto* button = dynamic_cast<VXButtonWidget*>(childWithTag(tag)))
        button->setSelected(selected);
}

bool VXDialogPageBase::buttonSelected(std::string const& tag)
{
    auto* button = dynamic_cast<VXButtonWidget*>(childWithTag(tag));
    return button && button->selected();
}

void VXDialogPageBase::setWidgetVisible(std::string const& tag, bool visible)
{
    if (VXWidgetBase* child = childWithTag(tag))
        child->setVisible(visible);
}

bool VXDialogPageBase::widgetVisible(std::string const& tag) const
{
    VXWidgetBase const* child = childWithTag(tag);
    return child && child->visible();
}

void VXDialogPageBase::setWidgetEnabled(std::string const& tag, bool enabled)
{
    if (VXWidgetBase* child = childWithTag(tag))
        child->setEnabled(enabled);
}

void VXDialogPageBase::recomputeHeight()
{
    VXRect const interior = interiorRect();
    float bottom = 0;
    float top = std::numeric_limits<float>::max();
    for (VXDialogItem const& item : items) {
        VXWidgetBase* child = childWithTag(item.tag());
        if (!child)
            continue;
        VXRect const r = child->exteriorRect();
        bottom = std::max(bottom, r.y() + r.height());
        top = std::min(top, r.y());
    }
    if (top == std::numeric_limits<float>::max())
        top = 0;
    // The gap above the topmost widget is repeated below the lowest: a top of 8 and a bottom of
    // 100 give 108.
    dialogHeight = roundToFloat(bottom + top, 0);
    VXRect frame = exteriorRect();
    setExteriorRect(VXRect(frame.x(), frame.y(), interior.width(), dialogHeight));
}

void VXDialogPageBase::showWidget(std::string const& tag, bool show)
{
    VXDialogItem item;
    if (!itemForTag(tag, item) || !item.widget)
        return;
    // The stored pointer may name a child that a rebuild replaced; only a current child counts.
    VXWidgetBase* widget = nullptr;
    for (auto it = beginChild(); it != endChild(); ++it) {
        if (*it == item.widget)
            widget = item.widget;
    }
    if (!widget)
        return;
    VXRect const current = widget->exteriorRect();
    // Without this return a second call with the same show would shift the rows below again.
    if (widget->visible() == show)
        return;
    bool found = false;
    // The gap runs to the nearest row that starts at or below the item's end. With y 2, height 1
    // and rows at 3.5 and 5 it is 1.5.
    float gap = std::numeric_limits<float>::max();
    for (VXDialogItem const& other : items) {
        if (other.y >= item.y + item.height && other.y - item.y < gap) {
            gap = other.y - item.y;
            found = true;
        }
    }
    float distance = 0;
    if (found) {
        // Growth since the build counts too: a gap of 1.5 rows of 20 pixels, with a widget gone
        // from 20 to 50 high, gives 30 + 30 = 60.
        distance = gap * rowHeight + current.height() - item.rect.height();
        if (!show)
            distance = -distance;
    }
    for (VXDialogItem const& other : items) {
        VXWidgetBase* child = childWithTag(other.tag());
        if (!child)
            continue;
        // Items on the same row, such as a label beside its field, are switched together with the
        // tagged one.
        if (almostEqual(other.y, item.y)) {
            child->setVisible(show);
        } else if (found && other.y > item.y) {
            VXRect r = child->exteriorRect();
            r.setY(r.y() + distance);
            child->setExteriorRect(r);
        }
    }
    recomputeHeight();
}

void VXDialogPageBase::resizeWidget(std::string const& tag, VXSize size, bool onlyOverlapping)
{
    VXWidgetBase* widget = childWithTag(tag);
    if (!widget)
        return;
    VXRect r = widget->exteriorRect();
    float const before = r.height();
    r.setHeight(size.height());
    widget->setExteriorRect(r);
    // Read back, since the shift below must follow the height the widget really has now.
    r = widget->exteriorRect();
    float const change = r.height() - before;
    // Widgets that start less than a pixel below this one's top stay put, which covers the widget
    // itself and its row. At y 40, growing from 20 to 50, a neighbour at 40 stays and a widget at
    // 70 moves to 100.
    float const limit = r.y() + 1;
    if (!almostEqual(change, 0)) {
        for (VXDialogItem const& item : items) {
            VXWidgetBase* child = childWithTag(item.tag());
            if (!child)
                continue;
            VXRect d = child->exteriorRect();
            if (d.y() < limit)
                continue;
            float const left = d.x();
            float const right = d.x() + d.width();
            float const rl = r.x();
            float const rr = r.x() + r.width();
            // Touching edges count as overlap; the last term catches a widget that reaches past
            // the resized one on both sides.
            bool const overlaps = (rl <= left && left <= rr) || (rl <= right && right <= rr) || (left < rl && right > rr);
            if (!onlyOverlapping || overlaps) {
                d.setY(d.y() + change);
                child->setExteriorRect(d);
            }
        }
    }
    recomputeHeight();
}

/*
 * Builds a row of toggle buttons from its children and keeps one selected tag beside them. A
 * button's "clicked" ends in action, which calls setSelectionByTag; that brings all buttons in
 * line and sends "changed" only if the tag differs from _selection. Layout places the buttons in
 * child order, each overlapping its neighbour by one unit.
 */
#include "ui/VXSegmentedWidget.h"

#include "ui/VXButtonWidget.h"
#include "runtime/VXNumbers.h"

#include <vector>

namespace {

// Collects the buttons in child order and skips other children. The pointers are not owned and
// hold only as long as the children exist.
std::vector<VXButtonWidget*> buttonsOf(VXCustomWidget const* widget)
{
    std::vector<VXButtonWidget*> buttons;
    for (auto it = widget->beginChild(); it != widget->endChild(); ++it) {
        if (auto* button = dynamic_cast<VXButtonWidget*>(*it))
            buttons.push_back(button);
    }
    return buttons;
}

} // namespace

VXSegmentedWidget::VXSegmentedWidget(VXWidgetBase* parent) : VXCustomWidget("BVNativeSegmentedWidget", parent) {}

VXSegmentedWidget::~VXSegmentedWidget() = default;

void VXSegmentedWidget::addChoiceButton(std::string const& tag, std::string const& title, bool image)
{
    auto* button = new VXButtonWidget(this);
    if (button->parent() != this) {
        // No peer could be made for it: it never became a child, so nothing would own it.
        delete button;
        return;
    }
    button->setType(ButtonToggle);
    if (image)
        button->setImageUsingResource(title);
    else
        button->setText(title);
    button->setTag(tag);
    // The button needs its natural width before layout, which starts from the widths the buttons
    // have.
    button->sizeToContent();
    // A button added while the row is disabled must start disabled as well.
    button->setEnabled(_enabled);
    layout(false);
}

void VXSegmentedWidget::addChoice(std::string const& tag, std::string const& title)
{
    addChoiceButton(tag, title, false);
}

void VXSegmentedWidget::addChoiceUsingResource(std::string const& tag, std::string const& resource)
{
    addChoiceButton(tag, resource, true);
}

void VXSegmentedWidget::sizeToContent()
{
    float const height = layoutRect().height();
    float x = 0;
    VXRect all = nullRect;
    for (VXButtonWidget* button : buttonsOf(this)) {
        VXRect const r(x, 0, button->exteriorRect().width(), height);
        button->setExteriorRect(r);
        all.unionRect(r);
        // Stepping back by 1 lets neighbours share an edge. Widths 50, 60 and 40 start at 0, 49
        // and 108 and end at 148, which becomes the widget's width.
        x = r.x() + r.width() - 1;
    }
    VXRect frame = exteriorRect();
    frame.setSize(all.size());
    setExteriorRect(frame);
}

void VXSegmentedWidget::layoutThis()
{
    float const width = exteriorRect().width();
    if (width <= 0)
        return;
    float const height = layoutRect().height();
    std::vector<VXButtonWidget*> const buttons = buttonsOf(this);
    if (buttons.empty())
        return;
    float x = 0;
    VXRect all = nullRect;
    for (VXButtonWidget* button : buttons) {
        VXRect const r(x, 0, button->exteriorRect().width(), height);
        button->setExteriorRect(r);
        button->setVisible(true);
        all.unionRect(r);
        x = r.x() + r.width() - 1;
    }
    // The first pass packs the buttons at their present widths; the difference to the frame is
    // then split evenly, not in proportion. With widths 50, 60 and 40 (148 packed) in a frame of
    // 178, each gains 10: they start at 0, 59 and 128 and end at 178. A narrower frame gives a
    // negative share and shrinks them.
    float const extra = (width - all.width()) / static_cast<float>(buttons.size());
    if (extra == 0)
        return;
    x = 0;
    for (VXButtonWidget* button : buttons) {
        VXRect const r(x, 0, button->exteriorRect().width() + extra, height);
        // A button that would start at or beyond the right edge is hidden; the first pass of the
        // next layout shows it again.
        if (roundToFloat(width, 0) > roundToFloat(r.x(), 0))
            button->setExteriorRect(r);
        else
            button->setVisible(false);
        x = r.x() + r.width() - 1;
    }
}

bool VXSegmentedWidget::setSelectionByTag(std::string const& tagValue)
{
    // The copy keeps the tag steady if the argument refers to a string that changes during the
    // calls below.
    std::string const wanted = tagValue;
    bool found = false;
    for (VXButtonWidget* button : buttonsOf(this)) {
        bool const match = button->tag() == wanted;
        // Every button is compared, so a click on the choice already on leaves it on, whatever
        // state the click gave it.
        if (match != button->selected())
            button->setSelected(match);
        if (match) {
            found = true;
            if (VXNativeWidgetBase* peer = button->nativeWidget())
                peer->bringToFront();
        }
    }
    // _selection is set before the action so that a handler asking for the value gets the new one.
    // A tag no button has, such as an empty one, turns all buttons off and is still stored and
    // reported, with false as the result.
    if (wanted != _selection) {
        _selection = wanted;
        std::string const sender = tag();
        action(sender, "changed", wanted);
    }
    return found;
}

bool VXSegmentedWidget::setSelectionByIndex(unsigned int index)
{
    std::string chosen;
    bool found = false;
    unsigned int j = 0;
    // The index counts children of every kind, not just buttons. An index without a button turns
    // all off and empties the selection: 5 in a row of three reports "changed" with an empty tag,
    // unless nothing was selected.
    for (auto it = beginChild(); it != endChild(); ++it, ++j) {
        auto* button = dynamic_cast<VXButtonWidget*>(*it);
        if (!button)
            continue;
        bool const match = j == index;
        if (match && !found) {
            found = true;
            chosen = button->tag();
        }
        if (match != button->selected())
            button->setSelected(match);
        if (match) {
            if (VXNativeWidgetBase* peer = button->nativeWidget())
                peer->bringToFront();
        }
    }
    if (chosen != _selection) {
        _selection = chosen;
        std::string const sender = tag();
        action(sender, "changed", chosen);
    }
    return found;
}

bool VXSegmentedWidget::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    if (message == "clicked") {
        if (auto* button = dynamic_cast<VXButtonWidget*>(descendantWithTag(sender))) {
            std::string const choice = button->tag();
            setSelectionByTag(choice);
        }
        // Clicks stop here even if no button matches, so handlers further up see "changed"
        // instead.
        return true;
    }
    return VXCustomWidget::action(sender, message, extra);
}

std::string VXSegmentedWidget::stringValue() const
{
    return _selection;
}

void VXSegmentedWidget::setStringValue(std::string const& value)
{
    if (value != _selection)
        setSelectionByTag(value);
}

void VXSegmentedWidget::setEnabled(bool enabled)
{
    _enabled = enabled;
    for (auto it = beginChild(); it != endChild(); ++it)
        (*it)->setEnabled(enabled);
}

bool VXSegmentedWidget::enabled() const
{
    return _enabled;
}

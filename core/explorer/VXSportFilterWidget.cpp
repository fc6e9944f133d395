/*
 * Keeps a row of sport buttons and its "all" button consistent and reports clicks upwards. Changes
 * made through select and clicks on a sport both end in alignAll, which derives "all" from the
 * others, while a click on "all" drives the others. The buttons themselves hold the state, so
 * queries read them directly.
 */
#include "explorer/VXSportFilterWidget.h"

#include "ui/VXButtonWidget.h"
#include "vocabulary/VXGlobals.h"

namespace {

std::string const allTag = "all";

} // namespace

VXSportFilterWidget::VXSportFilterWidget(VXCustomWidget* parent) : VXSegmentedWidget(parent) {}

VXSportFilterWidget::~VXSportFilterWidget() = default;

// "all" may stand anywhere among the children, so it is remembered and set after the loop. Two
// sports on and one off turn it off; with no sport buttons it ends up on.
void VXSportFilterWidget::alignAll()
{
    bool allOn = true;
    VXButtonWidget* all = nullptr;
    for (auto it = beginChild(); it != endChild(); ++it) {
        auto* button = dynamic_cast<VXButtonWidget*>(*it);
        if (!button)
            continue;
        if (button->tag() == allTag)
            all = button;
        else
            allOn = allOn && button->selected();
    }
    if (all)
        all->setSelected(allOn);
}

// An unknown tag or "all" changes no sport, but "all" is still realigned.
void VXSportFilterWidget::select(std::string const& tag, bool on)
{
    auto* button = dynamic_cast<VXButtonWidget*>(descendantWithTag(tag));
    if (button && button->tag() != allTag)
        button->setSelected(on);
    alignAll();
}

void VXSportFilterWidget::selection(VXTagSet& sports)
{
    sports.clear();
    for (auto it = beginChild(); it != endChild(); ++it) {
        auto* button = dynamic_cast<VXButtonWidget*>(*it);
        if (button && button->tag() != allTag && button->selected())
            sports.insert(button->tag());
    }
}

void VXSportFilterWidget::offered(VXTagSet& sports) const
{
    sports.clear();
    for (auto it = beginChild(); it != endChild(); ++it) {
        auto const* button = dynamic_cast<VXButtonWidget const*>(*it);
        if (button && button->tag() != allTag)
            sports.insert(button->tag());
    }
}

bool VXSportFilterWidget::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    VXWidgetBase* clicked = message == mCLICKED ? descendantWithTag(sender) : nullptr;
    if (!clicked)
        return VXWidgetBase::action(sender, message, extra);
    auto* button = dynamic_cast<VXButtonWidget*>(clicked);
    if (button && button->tag() == allTag) {
        // The state "all" has when its click arrives is copied to every button.
        bool const on = button->selected();
        for (auto it = beginChild(); it != endChild(); ++it) {
            if (auto* each = dynamic_cast<VXButtonWidget*>(*it))
                each->setSelected(on);
        }
    } else {
        alignAll();
    }
    // The tag is copied: the clicked child's tag is read before anything can replace it.
    std::string const clickedTag = clicked->tag();
    // This passes through this same method, where it is not a click and so goes on to the base
    // class.
    action(tag(), mCHANGED, clickedTag);
    return true;
}

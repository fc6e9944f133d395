/*
 * Wraps a native menu made by class name and forwards each operation to it. showMenu records the
 * widget as target, and a pick comes back from the native menu through itemClicked, which sends
 * the action to that target.
 */
#include "ui/VXPopupMenu.h"

#include "runtime/VXClass.h"
#include "ui/VXButtonWidget.h"

#include <memory>

VXPopupMenu::VXPopupMenu()
{
    std::unique_ptr<VXObject> made(VXClass::createObject("BVNativePopupMenu"));
    // Ownership moves to _nativeMenu only if the object has the right type; otherwise the
    // unique_ptr deletes it and the menu stays without a native part.
    if (auto* menu = dynamic_cast<VXNativePopupMenu*>(made.get())) {
        made.release();
        _nativeMenu = menu;
        _nativeMenu->setPopup(this);
    }
}

VXPopupMenu::~VXPopupMenu()
{
    delete _nativeMenu;
}

void VXPopupMenu::clear()
{
    if (_nativeMenu)
        _nativeMenu->clear();
}

void VXPopupMenu::addSeparator()
{
    if (_nativeMenu)
        _nativeMenu->addSeparator();
}

unsigned int VXPopupMenu::size() const
{
    return _nativeMenu ? _nativeMenu->size() : 0;
}

void VXPopupMenu::addItem(std::string const& tag, std::string const& title, unsigned int flags)
{
    if (_nativeMenu)
        _nativeMenu->addItem(VXMenuItem(tag, title, flags));
}

void VXPopupMenu::addItem(VXMenuItem const& item)
{
    if (_nativeMenu)
        _nativeMenu->addItem(item);
}

void VXPopupMenu::addItems(std::vector<VXMenuItem> const& items)
{
    if (!_nativeMenu)
        return;
    for (VXMenuItem const& item : items) {
        // An item lacking a tag or a title becomes a separator, so ("", "Open") shows as a line.
        if (!item.tag().empty() && !item.title().empty())
            addItem(item);
        else
            addSeparator();
    }
}

void VXPopupMenu::setSelected(std::string const& tag, bool selected)
{
    if (_nativeMenu)
        _nativeMenu->setSelected(tag, selected);
}

bool VXPopupMenu::selected(std::string const& tag) const
{
    return _nativeMenu && _nativeMenu->selected(tag);
}

std::string VXPopupMenu::tagForIndex(unsigned int index) const
{
    return _nativeMenu ? _nativeMenu->tagForIndex(index) : std::string();
}

void VXPopupMenu::showMenu(VXWidgetBase* widget, VXPoint point, AlignMenu align)
{
    // The target must be set before the native call, because the pick arrives while showMenu is
    // still running.
    setTarget(widget);
    if (auto* button = dynamic_cast<VXButtonWidget*>(widget))
        button->setSelected(false);
    if (_nativeMenu)
        _nativeMenu->showMenu(point, align);
}

void VXPopupMenu::itemClicked(std::string const& tag)
{
    VXActionTarget* receiver = target();
    if (!receiver)
        return;
    // Both strings are copied first, since the handler may change or clear the menu they come
    // from.
    std::string const sender = this->tag();
    std::string const entry = tag;
    receiver->action(sender, "clicked", entry);
}

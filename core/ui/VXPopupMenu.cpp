#include "ui/VXPopupMenu.h"

VXPopupMenu::VXPopupMenu() = default;

VXPopupMenu::~VXPopupMenu() = default;

void VXPopupMenu::addItem(std::string const& tag, std::string const& title, unsigned int flags)
{
    _items.push_back({tag, title, flags});
}

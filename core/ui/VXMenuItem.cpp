/*
 * Builds menu trees out of plain values: an entry holds its children in a vector, so copying an
 * entry copies the whole submenu below it. Separators are default-constructed entries in the same
 * vector as the others.
 */
#include "ui/VXMenuItem.h"

#include <algorithm>

VXMenuItem::VXMenuItem() = default;

VXMenuItem::VXMenuItem(std::string const& tag, std::string const& title, unsigned int flags)
    : _tag(tag), _title(title), _flags(flags)
{
}

// The base is built afresh and not copied; only the four menu fields come from the other entry.
VXMenuItem::VXMenuItem(VXMenuItem const& other)
    : VXObject(), _tag(other._tag), _title(other._title), _flags(other._flags), _items(other._items)
{
}

VXMenuItem& VXMenuItem::operator=(VXMenuItem const& other)
{
    if (this != &other) {
        _tag = other._tag;
        _title = other._title;
        _flags = other._flags;
        _items = other._items;
    }
    return *this;
}

VXMenuItem::~VXMenuItem() = default;

void VXMenuItem::addItem(std::string const& tag, std::string const& title, unsigned int flags)
{
    _items.emplace_back(tag, title, flags);
}

void VXMenuItem::addItem(VXMenuItem const& item)
{
    _items.push_back(item);
}

void VXMenuItem::addItems(std::vector<VXMenuItem> const& items)
{
    for (VXMenuItem const& item : items) {
        // An entry with just one of the two texts also becomes a separator, and its children are
        // dropped.
        if (!item.tag().empty() && !item.title().empty())
            addItem(item);
        else
            addSeparator();
    }
}

void VXMenuItem::addSeparator()
{
    _items.emplace_back();
}

void VXMenuItem::sort()
{
    // Separators have empty titles, so they move to the front.
    std::stable_sort(_items.begin(), _items.end(), sortByTitle);
}

void VXMenuItem::clear()
{
    _items.clear();
    _title.clear();
}

bool sortByTitle(VXMenuItem const& a, VXMenuItem const& b)
{
    std::string const& x = a.title();
    std::string const& y = b.title();
    size_t const n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        // Plain char may be signed, which would put bytes from 0x80 up before ASCII; as unsigned,
        // 'z' (0x7A) comes before 0xC3.
        auto const cx = static_cast<unsigned char>(x[i]);
        auto const cy = static_cast<unsigned char>(y[i]);
        if (cx != cy)
            return cx < cy;
    }
    return x.size() < y.size();
}

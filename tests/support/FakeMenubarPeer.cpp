/*
 * Keeps the tabs as an ordered list and finds them by tag or by position. Both ways of selecting
 * store the index first and then raise the selection report, so a handler already sees the new
 * tab; a failed lookup changes and reports nothing. The user operations go through the same code
 * and report in the same way.
 */
#include "FakeMenubarPeer.h"

bool FakeMenubarPeer::selectItemWithTag(std::string const& tag)
{
    int const index = indexForTag(tag);
    if (index < 0)
        return false;
    selected = index;
    // A selection made by the program is reported like the user's.
    onSelectionChanged(tag);
    return true;
}

bool FakeMenubarPeer::selectItemWithIndex(unsigned int index)
{
    if (index >= items.size())
        return false;
    selected = static_cast<int>(index);
    onSelectionChanged(items[index].tag);
    return true;
}

std::string FakeMenubarPeer::selectedItemTag() const
{
    // Both ends are checked because items and selected are public and can be changed separately.
    return selected >= 0 && static_cast<size_t>(selected) < items.size() ? items[static_cast<size_t>(selected)].tag
                                                                          : std::string();
}

std::string FakeMenubarPeer::tagAtIndex(unsigned int index) const
{
    return index < items.size() ? items[index].tag : std::string();
}

std::string FakeMenubarPeer::titleForTag(std::string const& tag) const
{
    int const index = indexForTag(tag);
    return index < 0 ? std::string() : items[static_cast<size_t>(index)].title;
}

void FakeMenubarPeer::setTitleForTag(std::string const& tag, std::string const& title)
{
    int const index = indexForTag(tag);
    if (index >= 0)
        items[static_cast<size_t>(index)].title = title;
}

// The first match wins when tags repeat; -1 means not found, which callers test before they index
// items.
int FakeMenubarPeer::indexForTag(std::string const& tag) const
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].tag == tag)
            return static_cast<int>(i);
    }
    return -1;
}

void FakeMenubarPeer::setTagForIndex(unsigned int index, std::string const& tag)
{
    if (index < items.size())
        items[index].tag = tag;
}

void FakeMenubarPeer::userSelects(std::string const& tag)
{
    // The selection itself raises the report, so a second one here would reach the widget twice.
    selectItemWithTag(tag);
}

void FakeMenubarPeer::userReorders(std::vector<std::string> const& tags)
{
    std::vector<Item> reordered;
    // The list is rebuilt in the order of tags: items a, b, c with tags c, x, a become c, a. The
    // unknown x is skipped and the unlisted b is dropped, while the report carries the tags as
    // given.
    for (std::string const& tag : tags) {
        int const index = indexForTag(tag);
        if (index >= 0)
            reordered.push_back(items[static_cast<size_t>(index)]);
    }
    items = reordered;
    onOrderChanged(tags);
}

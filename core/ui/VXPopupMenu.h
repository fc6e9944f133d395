#pragma once

#include "runtime/VXObject.h"

#include <string>
#include <vector>

// A popup menu: items with a tag, a title and flags, shown by a native menu peer. Whoever makes
// it owns it.
class VXPopupMenu : public VXObject {
public:
    struct Item {
        std::string tag;
        std::string title;
        unsigned int flags;
    };

    VXPopupMenu();
    ~VXPopupMenu() override;

    void addItem(std::string const& tag, std::string const& title, unsigned int flags);
    std::vector<Item> const& items() const { return _items; }

private:
    std::vector<Item> _items;
};

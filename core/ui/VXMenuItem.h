#pragma once

#include "runtime/VXObject.h"

#include <string>
#include <vector>

// One entry of a menu and its submenu tree, held by value. Flags: bit 0 disabled, bit 1 checked.
// An entry with an empty tag and title is a separator.
class VXMenuItem : public VXObject {
public:
    VXMenuItem();
    VXMenuItem(std::string const& tag, std::string const& title, unsigned int flags);
    VXMenuItem(VXMenuItem const& other);
    VXMenuItem& operator=(VXMenuItem const& other);
    ~VXMenuItem() override;

    std::string const& tag() const { return _tag; }
    std::string const& title() const { return _title; }
    unsigned int flags() const { return _flags; }
    std::vector<VXMenuItem> const& items() const { return _items; }
    void setTitle(std::string const& title) { _title = title; }

    void addItem(std::string const& tag, std::string const& title, unsigned int flags);
    void addItem(VXMenuItem const& item);
    // A copy of each entry with both tag and title, a separator for the others.
    void addItems(std::vector<VXMenuItem> const& items);
    void addSeparator();
    // Stable sort of the direct children by title, bytewise.
    void sort();
    // Removes the children and the title; tag and flags stay.
    void clear();

private:
    std::string _tag;
    std::string _title;
    unsigned int _flags = 0;
    std::vector<VXMenuItem> _items;
};

// Bytewise unsigned order of the titles; a shorter title with an equal start comes first.
bool sortByTitle(VXMenuItem const& a, VXMenuItem const& b);

#pragma once

#include "runtime/VXActionTarget.h"
#include "ui/VXMenuItem.h"
#include "ui/VXNativePopupMenu.h"

#include <string>
#include <vector>

class VXWidgetBase;

// A context or drop-down menu shown by "BVNativePopupMenu". A pick reaches the widget it was
// shown for as (menu tag, "clicked", entry tag). Without a native menu nothing is shown and the
// operations answer 0, false or "".
class VXPopupMenu : public VXActionTarget {
public:
    VXPopupMenu();
    ~VXPopupMenu() override;

    VXPopupMenu(VXPopupMenu const&) = delete;
    VXPopupMenu& operator=(VXPopupMenu const&) = delete;

    void clear();
    void addSeparator();
    unsigned int size() const;
    void addItem(std::string const& tag, std::string const& title, unsigned int flags);
    void addItem(VXMenuItem const& item);
    void addItems(std::vector<VXMenuItem> const& items);
    void setSelected(std::string const& tag, bool selected);
    bool selected(std::string const& tag) const;
    std::string tagForIndex(unsigned int index) const;
    // Returns after the menu closed; the point is in the widget's coordinates.
    void showMenu(VXWidgetBase* widget, VXPoint point, AlignMenu align);
    void itemClicked(std::string const& tag);
    VXNativePopupMenu* nativeMenu() const { return _nativeMenu; }

private:
    VXNativePopupMenu* _nativeMenu = nullptr;
};

#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"

#include <string>
#include <vector>

class VXPopupMenu;

// The tab strip control ("BVNativeMenubarWidget"): it keeps the items, the selection and the
// order. The platform calls the on... entry points when the user acts on the strip; they turn
// into actions of the owner (owner tag as sender).
class VXNativeMenubarWidget : public VXNativeWidgetBase {
public:
    virtual void showChartButton(bool show) = 0;
    virtual void setSuppressSelectAction(bool suppress);
    virtual void clear() = 0;
    virtual void addItem(std::string const& tag, std::string const& title) = 0;
    virtual bool selectItemWithTag(std::string const& tag) = 0;
    virtual bool selectItemWithIndex(unsigned int index) = 0;
    virtual unsigned int itemCount() const = 0;
    virtual std::string selectedItemTag() const = 0;
    virtual int selectedItemIndex() const = 0;
    virtual std::string tagAtIndex(unsigned int index) const = 0;
    virtual bool hasTag(std::string const& tag) const = 0;
    virtual std::string titleForTag(std::string const& tag) const = 0;
    virtual void setTitleForTag(std::string const& tag, std::string const& title) = 0;
    virtual int indexForTag(std::string const& tag) const = 0;
    virtual void setTagForIndex(unsigned int index, std::string const& tag) = 0;
    virtual void setBorderColor(VXColor const& color) = 0;
    virtual void setSelectedTextColor(VXColor const& color) = 0;
    virtual void setSelectedBackgroundColor(VXColor const& color) = 0;
    virtual void setTextColor(VXColor const& color) = 0;
    virtual void setBackgroundColor(VXColor const& color) = 0;
    virtual VXColor borderColor() const = 0;
    virtual VXColor selectedTextColor() const = 0;
    virtual VXColor selectedBackgroundColor() const = 0;
    virtual VXColor textColor() const = 0;
    virtual VXColor backgroundColor() const = 0;

    // (tag, "clicked", "").
    void onOptionsClicked();
    // (tag, "changed", item tag) unless suppressed.
    void onSelectionChanged(std::string const& itemTag);
    // (tag, "order", ""); the owner reads the order back.
    void onOrderChanged(std::vector<std::string> const& tags);
    // The menu an ancestor supplied for the item, or null.
    VXPopupMenu* onMenuForItem(std::string const& itemTag);
    VXPopupMenu* onMenuForAddButton();

    bool suppressSelectAction() const { return _suppressSelectAction; }

private:
    bool _suppressSelectAction = false;
};

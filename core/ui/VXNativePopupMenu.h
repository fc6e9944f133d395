#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXPoint.h"

#include <cstdint>
#include <string>

class VXMenuItem;
class VXPopupMenu;

// 1: the menu's right edge at the point; any other value: its left edge.
enum AlignMenu : std::int32_t { AlignMenuLeft = 0, AlignMenuRight = 1 };

// The platform menu ("BVNativePopupMenu"). A pick at any level calls popup()->itemClicked with
// the entry's tag before showMenu returns.
class VXNativePopupMenu : public VXObject {
public:
    virtual void* handle() = 0;
    // In the coordinates of the view of the widget the owning menu redirects to.
    virtual void showMenu(VXPoint point, AlignMenu align) = 0;
    virtual void clear() = 0;
    virtual unsigned int size() = 0;
    virtual void addItem(VXMenuItem const& item) = 0;
    virtual void addSeparator() = 0;
    virtual std::string tagForIndex(unsigned int index) = 0;
    virtual void setSelected(std::string const& tag, bool selected) = 0;
    virtual bool selected(std::string const& tag) = 0;

    void setPopup(VXPopupMenu* popup) { _popup = popup; }
    VXPopupMenu* popup() const { return _popup; }

private:
    VXPopupMenu* _popup = nullptr;
};

#pragma once

#include "ui/VXNativePopupMenu.h"

#include <QPointer>

class BVPopupMenu;
class QAction;
class QMenu;

// The platform side of context and button menus: a Qt menu built from menu items, whose pick
// reaches the core menu before showMenu returns.
class BVNativePopupMenu : public VXNativePopupMenu {
public:
    BVNativePopupMenu();
    ~BVNativePopupMenu() override;

    BVNativePopupMenu(BVNativePopupMenu const&) = delete;
    BVNativePopupMenu& operator=(BVNativePopupMenu const&) = delete;

    void* handle() override;
    void showMenu(VXPoint point, AlignMenu align) override;
    void clear() override;
    unsigned int size() override;
    void addItem(VXMenuItem const& item) override;
    void addSeparator() override;
    std::string tagForIndex(unsigned int index) override;
    void setSelected(std::string const& tag, bool selected) override;
    bool selected(std::string const& tag) override;

    // Hands a pick to the core menu.
    void itemClicked(std::string const& tag);
    BVPopupMenu* menu() const { return _menu.data(); }

private:
    QAction* makeItem(QMenu* into, VXMenuItem const& item);
    QAction* topLevelItem(std::string const& tag) const;

    QPointer<BVPopupMenu> _menu;
};

#pragma once

#include <QMenu>

class BVNativePopupMenu;

// The Qt menu of a popup-menu peer. Every item, at any depth, reports its tag through honk; the
// back pointer is cleared when the peer goes, so a menu kept elsewhere (on a tab button) and
// chosen from later reaches nothing.
class BVPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit BVPopupMenu(BVNativePopupMenu* peer);

    BVNativePopupMenu* nativeMenu() const { return _nativeMenu; }
    void setNativeMenu(BVNativePopupMenu* peer) { _nativeMenu = peer; }
    // The action of every item.
    void honk(QAction* item);

private:
    BVNativePopupMenu* _nativeMenu = nullptr;
};

/*
 * Passes the tag stored in a chosen action's data to the peer, and does nothing once the peer
 * pointer is cleared.
 */
#include "BVPopupMenu.h"

#include "BVNativePopupMenu.h"

BVPopupMenu::BVPopupMenu(BVNativePopupMenu* peer) : QMenu(QStringLiteral("Some Menu")), _nativeMenu(peer)
{
    // Picks in submenus arrive here too.
    connect(this, &QMenu::triggered, this, &BVPopupMenu::honk);
}

void BVPopupMenu::honk(QAction* item)
{
    if (!item || !_nativeMenu)
        return;
    _nativeMenu->itemClicked(item->data().toString().toStdString());
}

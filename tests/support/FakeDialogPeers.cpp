/*
 * Plays the user's part in dialogs and popup menus: a script or a tag chosen beforehand acts while
 * the dialog or menu is shown. A modal showDialog returns once the dialog has ended or no posted
 * work is left, and showMenu makes at most one pick.
 */
#include "FakeDialogPeers.h"
#include "ui/VXPopupMenu.h"

std::function<void(FakeDialogPeer&)> FakeDialogPeer::nextScript;
std::string FakePopupMenuPeer::nextPick;
std::vector<VXMenuItem> FakePopupMenuPeer::lastShown;
VXPoint FakePopupMenuPeer::lastShownAt;

void FakeDialogPeer::showDialog()
{
    ++shows;
    isVisible = true;
    calls.push_back("showDialog");
    if (!modal)
        return;
    running = true;
    ended = false;
    std::function<void(FakeDialogPeer&)> run = script ? script : nextScript;
    // Cleared before the run, and even when the dialog's own script is used, so a dialog opened by
    // the script cannot take it again.
    nextScript = nullptr;
    if (run)
        run(*this);
    // The modal loop goes on delivering posted work until the dialog ends.
    while (running && FakePeers::pump() > 0) {
    }
    stuck = running;
    running = false;
}

bool FakeDialogPeer::userClosesWindow()
{
    auto* button = cancel ? dynamic_cast<FakeButtonPeer*>(cancel->nativeWidget()) : nullptr;
    if (!button)
        return false;
    button->userClicks();
    return true;
}

namespace {

VXMenuItem const* findPick(std::vector<VXMenuItem> const& items, std::string const& tag)
{
    for (VXMenuItem const& item : items) {
        // An entry with a submenu is not a match itself; the search goes on into its children.
        if (!item.tag().empty() && item.tag() == tag && (item.flags() & 1) == 0 && item.items().empty())
            return &item;
        if (VXMenuItem const* inner = findPick(item.items(), tag))
            return inner;
    }
    return nullptr;
}

} // namespace

void FakePopupMenuPeer::showMenu(VXPoint point, AlignMenu align)
{
    ++shows;
    shownAt = point;
    lastShown = entries;
    lastShownAt = point;
    shownAlign = align;
    std::string const chosen = !pick.empty() ? pick : nextPick;
    // Used up by this showing even if pick came first or the tag matches nothing.
    nextPick.clear();
    if (!chosen.empty() && findPick(entries, chosen) && popup())
        popup()->itemClicked(chosen);
}

void FakePopupMenuPeer::setSelected(std::string const& tag, bool selected)
{
    for (VXMenuItem& item : entries) {
        if (item.tag() == tag) {
            // Bit 2 holds the selection: flags 1 become 3, and 3 goes back to 1. The new item
            // starts without children, so they are added again.
            VXMenuItem changed(item.tag(), item.title(), selected ? (item.flags() | 2u) : (item.flags() & ~2u));
            for (VXMenuItem const& child : item.items())
                changed.addItem(child);
            item = changed;
            return;
        }
    }
}

bool FakePopupMenuPeer::selected(std::string const& tag)
{
    for (VXMenuItem const& item : entries) {
        if (item.tag() == tag)
            return (item.flags() & 2u) != 0;
    }
    return false;
}

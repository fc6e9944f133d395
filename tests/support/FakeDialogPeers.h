#pragma once

#include "FakeButtonPeer.h"
#include "FakePeer.h"

#include "ui/VXButtonWidget.h"
#include "ui/VXMenuItem.h"
#include "ui/VXNativePopupMenu.h"

#include <functional>
#include <string>
#include <vector>

// The window of a modal or modeless dialog. showDialog of a modal one runs `script` (the
// user's part), then pumps posted work until endDialog or until nothing is left; `stuck` then
// tells a loop that would never have ended.
class FakeDialogPeer : public FakePeer<VXNativeWidgetBase> {
public:
    static std::function<void(FakeDialogPeer&)> nextScript; // taken by the next modal run
    std::function<void(FakeDialogPeer&)> script;
    bool modal = true;
    bool running = false;
    bool ended = false;
    bool stuck = false;
    int shows = 0;
    int endEditings = 0;
    int focusCalls = 0;
    VXButtonWidget* cancel = nullptr;

    void showDialog() override;
    void endDialog() override
    {
        ended = true;
        running = false;
        isVisible = false;
        calls.push_back("endDialog");
    }
    void endEditing() override { ++endEditings; }
    void setCancelButton(VXButtonWidget* button) override { cancel = button; }
    void firstWidget() override { ++focusCalls; }
    // The close box, and Escape in a modal window, click the cancel button.
    bool userClosesWindow();
    bool userPressesEscape() { return modal && userClosesWindow(); }
};

class FakeModelessDialogPeer : public FakeDialogPeer {
public:
    FakeModelessDialogPeer() { modal = false; }
};

// The platform menu: records entries and the showing; showMenu picks `pick` (any level)
// when it names an enabled entry.
class FakePopupMenuPeer : public VXNativePopupMenu {
public:
    static std::string nextPick;
    // What the last shown menu held, and where it was shown (menus are gone once shown).
    static std::vector<VXMenuItem> lastShown;
    static VXPoint lastShownAt;
    std::vector<VXMenuItem> entries;
    std::string pick;
    VXPoint shownAt;
    AlignMenu shownAlign = AlignMenuLeft;
    int shows = 0;

    void* handle() override { return this; }
    void showMenu(VXPoint point, AlignMenu align) override;
    void clear() override { entries.clear(); }
    unsigned int size() override { return static_cast<unsigned int>(entries.size()); }
    void addItem(VXMenuItem const& item) override { entries.push_back(item); }
    void addSeparator() override { entries.emplace_back(); }
    std::string tagForIndex(unsigned int index) override { return index < entries.size() ? entries[index].tag() : ""; }
    void setSelected(std::string const& tag, bool selected) override;
    bool selected(std::string const& tag) override;
};

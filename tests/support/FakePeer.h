#pragma once

#include "TestImage.h"

#include "app/VXApp.h"
#include "runtime/VXColor.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXWidgetBase.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class VXFont;

// Fake native peers for tests without a display, registered under the shell's class names
// ("BVNativeCustomWidget", "BVNativeGridWidget", ...). Each records what is done to it, keeps
// the state a real control would keep, and offers user... operations that raise what a real
// peer raises. Extra names: "FakeRefusingPeer" (create refuses) and "FakeNotAPeer" (an object
// that is not a peer).
//
// dispatchGuiAction and postAction from other threads (and postAction always) queue work that
// FakePeers::pump() runs on the main thread; work for a peer deleted meanwhile is dropped.

// What every fake peer records.
class FakePeerState {
public:
    virtual ~FakePeerState();

    std::vector<std::string> calls;       // one line per recorded call: "setVisible 0", ...
    VXRect frame;
    bool isVisible = true;
    bool isEnabled = true;
    std::vector<VXRect> invalidated;
    int cursor = -1;
    int beginLayouts = 0;
    int endLayouts = 0;
    int updates = 0;                       // updateNow calls
    int colorUpdates = 0;                  // onUpdateColors calls
    VXSize content{0, 0};
    bool hasContentSize = false;
    VXPoint scroll;
    std::vector<VXNativeWidgetBase*> childPeers;
    VXNativeWidgetBase* parentPeer = nullptr;
    std::string title;
    std::vector<VXRect> clipboardImages;
    int clipboardTexts = 0;
    std::vector<VXRect> imageRequests;
    bool imagesAvailable = true;           // imageFromWidget answers a TestImage when true

    // Calls whose line starts with the prefix.
    int countCalls(std::string const& prefix) const;
    void clearRecords();

protected:
    // Shared by the fakes: queues work for the main thread that runs only while alive.
    void queue(std::function<void()> work);
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The fake of a widget, or null.
FakePeerState* fakePeer(VXWidgetBase const* widget);

namespace FakePeers {
// Runs queued main-thread work (including work queued meanwhile); returns how many ran.
size_t pump();
size_t queued();
} // namespace FakePeers

template <class Interface>
class FakePeer : public Interface, public FakePeerState {
public:
    FakePeer() = default;
    ~FakePeer() override { *_alive = false; }

    void* handle() override { return this; }
    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override
    {
        this->setWidget(owner);
        parentPeer = parent;
        if (parent)
            parent->addChild(this);
        calls.push_back("create");
        return true;
    }
    void addChild(VXNativeWidgetBase* child) override { childPeers.push_back(child); }
    void removeChild(VXNativeWidgetBase* child) override
    {
        std::erase(childPeers, child);
        calls.push_back("removeChild");
    }
    VXRect exteriorRect() const override { return frame; }
    void setExteriorRect(VXRect rect) override
    {
        frame = rect;
        calls.push_back("setExteriorRect");
    }
    void setVisible(bool visible) override
    {
        isVisible = visible;
        calls.push_back(visible ? "setVisible 1" : "setVisible 0");
    }
    bool visible() const override { return isVisible; }
    void setEnabled(bool enabled) override
    {
        isEnabled = enabled;
        calls.push_back(enabled ? "setEnabled 1" : "setEnabled 0");
    }
    bool enabled() const override { return isEnabled; }
    void bringToFront() override { calls.push_back("bringToFront"); }
    void beginLayout() override { ++beginLayouts; }
    void endLayout() override { ++endLayouts; }
    void invalidateRect(VXRect rect) override { invalidated.push_back(rect); }
    void updateNow() override { ++updates; }
    void setCursor(CursorType type) override { cursor = type; }
    void setTitle(std::string const& text) override { title = text; }
    VXSize contentSize() const override { return hasContentSize ? content : this->interiorSize(); }
    void setContentSize(VXSize size) override
    {
        content = size;
        hasContentSize = true;
    }
    VXPoint scrollPoint() const override { return scroll; }
    void setScrollPoint(VXPoint point) override { scroll = point; }
    void onUpdateColors() override
    {
        ++colorUpdates;
        calls.push_back("onUpdateColors");
    }
    void copyImageToClipboard(VXRect rect) override { clipboardImages.push_back(rect); }
    void copyTextToClipboard() override { ++clipboardTexts; }
    VXImage* imageFromWidget(VXRect rect) override;
    void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) override;
    void postAction(std::string const& sender, std::string const& message, std::string const& extra) override;
};

using FakeCustomPeer = FakePeer<VXNativeWidgetBase>;

class FakeRefusingPeer : public FakeCustomPeer {
public:
    bool create(VXWidgetBase*, VXNativeWidgetBase*) override { return false; }
};

// A window's own root peer: the window keeps its root widget and lets go of it when it closes.
class FakeWindowPeer : public FakeCustomPeer {
public:
    void closeWindow(VXWidgetBase* root)
    {
        delete root;
        setWidget(nullptr);
    }
    // The window's deferred requests, recorded instead of carried out.
    void postNavigateMessage(std::string const& path) override { navigations.push_back(path); }
    void postExploreMessage(std::string const& path) override { explorations.push_back(path); }
    std::vector<std::string> navigations;
    std::vector<std::string> explorations;
};

// A custom-widget peer whose frame height 0 stands for the standard control height.
class FakeStandardHeightPeer : public FakeCustomPeer {
public:
    void setExteriorRect(VXRect rect) override
    {
        if (rect.height() == 0)
            rect.setHeight(theVXApp() ? theVXApp()->standardWidgetHeight() : 21);
        FakeCustomPeer::setExteriorRect(rect);
    }
};

// A custom-widget peer that always has the standard control height.
class FakeFixedHeightPeer : public FakeCustomPeer {
public:
    void setExteriorRect(VXRect rect) override
    {
        rect.setHeight(theVXApp() ? theVXApp()->standardWidgetHeight() : 21);
        FakeCustomPeer::setExteriorRect(rect);
    }
};

template <class Peer>
Peer* fakePeerAs(VXWidgetBase const* widget)
{
    return dynamic_cast<Peer*>(fakePeer(widget));
}

template <class Interface>
VXImage* FakePeer<Interface>::imageFromWidget(VXRect rect)
{
    imageRequests.push_back(rect);
    return imagesAvailable ? new TestImage(frame.width(), frame.height()) : nullptr;
}

template <class Interface>
void FakePeer<Interface>::dispatchGuiAction(std::string const& sender, std::string const& message,
                                            std::string const& extra)
{
    VXApp* app = theVXApp();
    if (app && app->isMainThread()) {
        if (VXWidgetBase* owner = this->widget())
            owner->action(sender, message, extra);
        return;
    }
    queue([this, sender, message, extra] {
        if (VXWidgetBase* owner = this->widget())
            owner->action(sender, message, extra);
    });
}

template <class Interface>
void FakePeer<Interface>::postAction(std::string const& sender, std::string const& message, std::string const& extra)
{
    queue([this, sender, message, extra] {
        if (VXWidgetBase* owner = this->widget())
            owner->action(sender, message, extra);
    });
}

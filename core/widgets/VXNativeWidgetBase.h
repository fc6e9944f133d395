#pragma once

#include "runtime/VXObject.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"
#include "runtime/VXSize.h"

#include <cstdint>
#include <string>

class VXButtonWidget;
class VXImage;
class VXWidgetBase;

// Cursor shapes a peer can show; other values leave the cursor unchanged.
enum CursorType : std::int32_t { CursorArrow = 0, CursorResizeLeftRight = 1, CursorResizeUpDown = 2 };

// The platform control behind a widget. The host implements it per control kind and registers
// each under a class name ("BVNativeCustomWidget", ...); the widget makes it by that name and
// owns it. Calls go both ways: the widget forwards geometry and state, the peer reports input
// and drawing requests to its owner. Everything runs on the main thread except
// dispatchGuiAction.
class VXNativeWidgetBase : public VXObject {
public:
    VXNativeWidgetBase();
    // Detaches from the owner's parent's peer.
    ~VXNativeWidgetBase() override;

    VXNativeWidgetBase(VXNativeWidgetBase const&) = delete;
    VXNativeWidgetBase& operator=(VXNativeWidgetBase const&) = delete;

    virtual void addChild(VXNativeWidgetBase* child);
    virtual void removeChild(VXNativeWidgetBase* child);
    // The platform object.
    virtual void* handle() = 0;
    // Binds the peer to its owner and attaches it to the parent's peer (parent->addChild).
    // Controls that need a parent refuse a null one. The base refuses.
    virtual bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent);
    virtual void showDialog();
    virtual void endDialog();
    virtual void doNavigateNow(std::string const& path);
    virtual bool showWindowModal(bool show);
    virtual bool showApplicationModal(bool show);
    virtual bool showModeless(bool show);
    virtual bool closeDialog(bool ok);
    virtual void endEditing();
    virtual void copyImageToClipboard(VXRect rect);
    virtual void copyTextToClipboard();
    // A new image of the control within the rectangle, owned by the caller; null by default.
    virtual VXImage* imageFromWidget(VXRect rect);
    virtual void firstWidget();
    virtual void setCancelButton(VXButtonWidget* button);
    virtual void onUpdateColors();
    // Any thread: delivers to the owner at once on the main thread, otherwise queues it there
    // and drops it when the peer is gone by then. The base does nothing.
    virtual void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra);
    virtual void postNavigateMessage(std::string const& path);
    virtual void postExploreMessage(std::string const& tag);
    virtual void postTerminateMessage();
    // Inside the control's border (a scrolling peer: the visible area); the frame's size by default.
    virtual VXSize interiorSize() const;
    // In the parent's interior coordinates.
    virtual VXRect exteriorRect() const = 0;
    virtual void setExteriorRect(VXRect rect) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    virtual VXWidgetBase* widget() const;
    virtual void bringToFront() = 0;
    virtual void disableScreenUpdates();
    virtual void enableScreenUpdates();
    virtual void beginLayout();
    virtual void endLayout();
    // In the owner's interior coordinates.
    virtual void invalidateRect(VXRect rect);
    virtual void updateNow();
    virtual void setCursor(CursorType cursor);
    virtual void setTitle(std::string const& title);
    virtual VXSize contentSize() const;
    virtual void setContentSize(VXSize size);
    virtual VXPoint scrollPoint() const;
    virtual void setScrollPoint(VXPoint point);
    virtual void setContextWidget(VXWidgetBase const* widget);
    // The owner's action; false without an owner.
    virtual bool action(std::string const& sender, std::string const& message, std::string const& extra);
    // Delivered later from the main run loop to the owner's action. The base does nothing.
    virtual void postAction(std::string const& sender, std::string const& message, std::string const& extra);

protected:
    // For create: the owner, set only when creation succeeds.
    void setWidget(VXWidgetBase* owner) { _widget = owner; }

private:
    VXWidgetBase* _widget = nullptr;
};

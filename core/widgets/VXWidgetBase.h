#pragma once

#include "runtime/VXActionTarget.h"
#include "runtime/VXPoint.h"
#include "runtime/VXRect.h"
#include "runtime/VXSize.h"

#include <string>

class VXBusyWidget;
class VXDrawingContext;
class VXImage;
class VXNativeWidgetBase;

// The core half of every widget: its place in the widget tree and its native peer, made by
// class name through the class registry. Geometry, visibility and enabled state live in the
// peer; a widget without a peer is valid and answers neutral values. Actions run through the
// class's action map and then always travel on to the parent. Main thread only, except
// dispatchGuiAction.
class VXWidgetBase : public VXActionTarget {
public:
    // Makes the peer of the class name under the parent (see create).
    VXWidgetBase(char const* nativeClassName, VXWidgetBase* parent);
    // No peer yet: the subclass makes one through its create hook or setNativeWidget.
    VXWidgetBase();
    // Busy overlay, then the owned peer, then leaves the parent. Children are the subclass's.
    ~VXWidgetBase() override;

    VXWidgetBase(VXWidgetBase const&) = delete;
    VXWidgetBase& operator=(VXWidgetBase const&) = delete;

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    virtual void postAction(std::string const& sender, std::string const& message, std::string const& extra);
    // Hook for widgets that make their peer after construction; the base does nothing.
    virtual void create(VXWidgetBase* parent, std::string const& name);
    // A new 256 x 144 image, owned by the caller, or null.
    virtual VXImage* createThumbnail();
    // Any thread.
    virtual void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra);
    virtual std::string stringValue() const;
    virtual void setStringValue(std::string const& value);
    virtual VXNativeWidgetBase* nativeWidget() const;
    // The window's root widget; null without a parent.
    virtual VXWidgetBase* root();
    virtual void addChild(VXWidgetBase* child);
    virtual void removeChild(VXWidgetBase* child);
    virtual VXWidgetBase* childWithTag(std::string const& tag);
    virtual VXWidgetBase const* childWithTag(std::string const& tag) const;
    virtual VXWidgetBase* descendantWithTag(std::string const& tag);
    virtual void destroyContent();
    // The frame in the parent's interior coordinates.
    virtual VXRect exteriorRect() const;
    virtual void setExteriorRect(VXRect rect);
    // Origin (0, 0) and the peer's interior size.
    virtual VXRect interiorRect() const;
    virtual VXSize contentSize() const;
    virtual void setVisible(bool visible);
    virtual void setEnabled(bool enabled);
    virtual bool enabled() const;
    // Invalidates the whole interior.
    virtual void onUpdateColors();
    virtual bool busy() const;
    virtual void setBusy(bool busy);
    virtual void onSize(VXSize size);
    virtual void onDraw(VXDrawingContext* context);
    virtual void onDrawBackground(VXDrawingContext* context);
    // Input hooks: points in the interior; modifiers bit 0 shift, 1 control/command, 2 option.
    virtual bool onMouseDown(VXPoint point, unsigned int modifiers);
    virtual bool onMouseDoubleClick(VXPoint point, unsigned int modifiers);
    virtual bool onMouseDrag(VXPoint point);
    virtual bool onMouseUp(VXPoint point, unsigned int modifiers);
    virtual bool onMouseEnter(VXPoint point);
    virtual bool onMouseMove(VXPoint point);
    virtual bool onMouseExit(VXPoint point);
    virtual bool onKeyDown(std::string const& characters);
    virtual bool onKeyUp(std::string const& characters);
    virtual bool onHorizontalScroll(float position, float previous);
    virtual bool onVerticalScroll(float position, float previous);
    virtual void onUpdateWidgets(unsigned int hints, VXObject* extra);
    virtual void copyToClipboard();
    virtual void copyImageToClipboard(VXRect rect);
    virtual void copyTextToClipboard();
    // A new image owned by the caller, or null.
    virtual VXImage* imageFromWidget(VXRect rect);

    // Makes the peer and joins the parent when the peer's create succeeds. At most one peer.
    void create(char const* nativeClassName, VXWidgetBase* parent);
    // A peer made elsewhere; the widget does not own it.
    void setNativeWidget(VXNativeWidgetBase* peer);
    // A peer made and created elsewhere for this widget; the widget owns it from now on.
    void adoptNativeWidget(VXNativeWidgetBase* peer)
    {
        _nativeWidget = peer;
        _ownsNativeWidget = true;
    }
    void setParent(VXWidgetBase* parent) { _parent = parent; }
    VXWidgetBase* parent() const { return _parent; }
    bool visible() const;
    // False when this widget's or an ancestor's peer is hidden; peerless widgets do not hide.
    bool widgetAndAncestorsVisible() const;
    bool ownsNativeWidget() const { return _ownsNativeWidget; }
    VXBusyWidget* busyWidget() const { return _busyWidget; }

protected:
    void invalidateInterior();

private:
    VXNativeWidgetBase* _nativeWidget = nullptr;
    VXWidgetBase* _parent = nullptr;
    bool _ownsNativeWidget = true;
    VXBusyWidget* _busyWidget = nullptr;
};

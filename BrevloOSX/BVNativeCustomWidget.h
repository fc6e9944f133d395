#pragma once

#include "widgets/VXNativeWidgetBase.h"

#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>

#include "BVView.h"
class QWidget;

// The peer of every custom-drawn core widget, owning its BVView.
class BVNativeCustomWidget : public VXNativeWidgetBase {
public:
    // Bit 31 set while the peer lives; the lower bits count cross-thread actions on their way.
    static constexpr std::uint32_t aliveBit = 0x80000000u;
    using LiveCounter = std::atomic<std::uint32_t>;

    BVNativeCustomWidget();
    ~BVNativeCustomWidget() override;

    void addChild(VXNativeWidgetBase* child) override;
    void removeChild(VXNativeWidgetBase* child) override;
    void* handle() override;
    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void endEditing() override;
    void copyImageToClipboard(VXRect rect) override;
    VXImage* imageFromWidget(VXRect rect) override;
    void dispatchGuiAction(std::string const& sender, std::string const& message, std::string const& extra) override;
    VXRect exteriorRect() const override;
    void setExteriorRect(VXRect rect) override;
    void setVisible(bool visible) override;
    bool visible() const override;
    void setEnabled(bool enabled) override;
    bool enabled() const override;
    void bringToFront() override;
    void invalidateRect(VXRect rect) override;
    void updateNow() override;
    void setCursor(CursorType cursor) override;
    void postAction(std::string const& sender, std::string const& message, std::string const& extra) override;

    // Makes the view inside a window or other plain Qt widget that has no peer of its own (a
    // window's root, or a test's host). The view fills the host. A null owner is bound later with
    // setWidget, for an owner whose constructor already makes children in the view.
    bool createInHost(VXWidgetBase* owner, QWidget* host);

    BVView* view() const { return _view.data(); }
    // For checks: the shared counter, while it exists.
    std::weak_ptr<LiveCounter> liveCounter() const { return _liveCounter; }

protected:
    // Makes the view without a parent and binds it to this peer.
    bool makeView(VXWidgetBase* owner);
    // The widget that stands for this peer among its parent's children (the scroll view for a
    // scrolling peer).
    virtual QWidget* outerWidget() const;

    QPointer<BVView> _view;

private:
    std::shared_ptr<LiveCounter> _liveCounter;
    VXNativeWidgetBase* _firstChild = nullptr;
    VXNativeWidgetBase* _lastChild = nullptr;
};

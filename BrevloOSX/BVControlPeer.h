#pragma once

#include "BVApp.h"
#include "BVConvert.h"
#include "BVFont.h"
#include "BVImage.h"

#include "runtime/VXNumbers.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXWidgetBase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <string>

// The common part of the peers over one Qt control: the control is the peer's handle and the
// widget put among the parent's children; geometry, visibility and enabling act on it. The
// control may be running one of its own handlers when the core deletes the peer (a click that
// closes a dialog), so the destructor only unbinds it and deletes it later.
template <class Interface>
class BVControlPeer : public Interface {
public:
    BVControlPeer() = default;
    ~BVControlPeer() override { releaseControl(); }

    BVControlPeer(BVControlPeer const&) = delete;
    BVControlPeer& operator=(BVControlPeer const&) = delete;

    void* handle() override { return _control.data(); }
    QWidget* control() const { return _control.data(); }

    VXRect exteriorRect() const override
    {
        if (!_control)
            return nullRect;
        QRect const frame = _control->geometry();
        return VXRect(float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height()));
    }
    void setExteriorRect(VXRect rect) override
    {
        if (!_control || !_control->parentWidget())
            return;
        if (_standardHeight && almostEqual(double(rect.height()), 0.0) && theVXApp())
            rect.setHeight(theVXApp()->standardWidgetHeight());
        _control->setGeometry(toPixelRect(makeAlignedRect(rect, float(_control->devicePixelRatioF()))));
    }
    void setVisible(bool visible) override
    {
        if (_control)
            _control->setVisible(visible);
    }
    bool visible() const override { return _control && !_control->isHidden(); }
    void setEnabled(bool enabled) override
    {
        if (_control)
            _control->setEnabled(enabled);
    }
    bool enabled() const override { return _control && _control->isEnabled(); }
    void bringToFront() override
    {
        if (_control)
            _control->raise();
    }
    void invalidateRect(VXRect) override
    {
        if (_control)
            _control->update();
    }
    void updateNow() override
    {
        if (_control)
            _control->repaint();
    }
    void postAction(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        Interface* self = this;
        // Queued to the guard: a peer deleted meanwhile takes the call along.
        QMetaObject::invokeMethod(
            guard(), [self, sender, message, extra] { self->action(sender, message, extra); }, Qt::QueuedConnection);
    }

    // The font's Qt font, or null when it is none of ours.
    static QFont const* qfontOf(VXFont const* font)
    {
        auto const* ours = dynamic_cast<BVFont const*>(font);
        return ours ? &ours->qfont() : nullptr;
    }

    // A picture of the widget within the rectangle (all of it for an empty one), owned by the
    // caller; null when there is nothing to show or the size is out of bounds.
    static VXImage* pictureOf(QWidget* widget, VXRect rect)
    {
        if (!widget)
            return nullptr;
        QRect area = widget->rect();
        if (rect.width() != 0 || rect.height() != 0)
            area = toPixelRect(rect);
        if (area.width() <= 0 || area.height() <= 0 || area.width() > BVImage::maxSide ||
            area.height() > BVImage::maxSide)
            return nullptr;
        QImage const picture = widget->grab(area).toImage();
        return picture.isNull() ? nullptr : new BVImage(picture);
    }
    // The picture on the clipboard; nothing without one.
    static void copyPicture(VXImage* made)
    {
        if (auto* picture = dynamic_cast<BVImage*>(made)) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setImage(picture->image());
        }
        delete made;
    }
    // One colour role of the control's palette; `fill` has the control draw its background.
    static void setColorRole(QWidget* control, QPalette::ColorRole role, VXColor const& color, bool fill = false)
    {
        if (!control)
            return;
        QPalette colours = control->palette();
        colours.setColor(role, toQColor(color));
        control->setPalette(colours);
        if (fill)
            control->setAutoFillBackground(true);
    }

protected:
    // Binds the control and puts it among the parent's children; false without a parent.
    bool attach(VXWidgetBase* owner, VXNativeWidgetBase* parent, QWidget* control)
    {
        if (!parent || !owner || !control) {
            delete control;
            return false;
        }
        _control = control;
        this->setWidget(owner);
        parent->addChild(this);
        return true;
    }
    // A zero height stands for the standard control height.
    void useStandardHeight() { _standardHeight = true; }

    void releaseControl()
    {
        if (!_control)
            return;
        _control->hide();
        _control->deleteLater();
        _control.clear();
    }

    // The context of every connection from the control to the peer: it dies with the peer, so
    // signals of a control on its way out reach nothing.
    QObject* guard() { return &_guard; }

private:
    QObject _guard;
    QPointer<QWidget> _control;
    bool _standardHeight = false;
};

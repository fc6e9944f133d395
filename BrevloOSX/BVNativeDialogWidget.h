#pragma once

#include "BVNativeCustomWidget.h"

#include <QPointer>

#include <string>

class BVDialogWindow;
class VXButtonWidget;

// The common part of the modal and modeless dialog peers: a window of its own whose content is
// the peer's view, so the frame draws and gets input like any custom widget.
class BVNativeDialogWidget : public BVNativeCustomWidget {
public:
    BVNativeDialogWidget();
    ~BVNativeDialogWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void showDialog() override;
    void endDialog() override;
    void firstWidget() override;
    void setCancelButton(VXButtonWidget* button) override;
    VXRect exteriorRect() const override;
    void setExteriorRect(VXRect rect) override;
    void setTitle(std::string const& title) override;

    BVDialogWindow* window() const { return _window.data(); }
    QWidget* parentWindow() const { return _parentWindow.data(); }

protected:
    virtual BVDialogWindow* makeWindow(QWidget* parentWindow) = 0;
    virtual void prepareDialogForDisplay();

private:
    QPointer<BVDialogWindow> _window;
    QPointer<QWidget> _parentWindow;
    std::string _title;
    VXButtonWidget* _cancel = nullptr;
};

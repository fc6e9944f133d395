/*
 * Extends the custom peer with a scroll view around its content, overriding creation, sizes,
 * scroll position and the widget that counts as outermost.
 */
#pragma once

#include "BVNativeCustomWidget.h"
#include "BVView.h"
#include "BVScrollView.h"

class BVScrollView;

// The peer of scrolling custom widgets: the BVView is the content of a BVScrollView.
class BVNativeCustomScrollWidget : public BVNativeCustomWidget {
public:
    BVNativeCustomScrollWidget();
    ~BVNativeCustomScrollWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    VXSize interiorSize() const override;
    VXSize contentSize() const override;
    void setContentSize(VXSize size) override;
    VXPoint scrollPoint() const override;
    void setScrollPoint(VXPoint point) override;

    BVScrollView* scrollView() const { return _scrollView.data(); }

protected:
    QWidget* outerWidget() const override;

private:
    // Reads as null once the scroll view is deleted, for instance together with its parent view.
    QPointer<BVScrollView> _scrollView;
};

/*
 * Keeps the root views stretched over the whole content widget, with Qt's child list as the only
 * record of them.
 */
#include "BVContentView.h"

#include "BVRootView.h"

BVContentView::BVContentView(QWidget* parent) : QWidget(parent) {}

void BVContentView::addRootView(BVRootView* view)
{
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    // A child given to an already visible parent stays hidden until shown.
    view->show();
    view->raise();
}

QList<BVRootView*> BVContentView::rootViews() const
{
    return findChildren<BVRootView*>(QString(), Qt::FindDirectChildrenOnly);
}

void BVContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (BVRootView* view : rootViews())
        view->setGeometry(rect());
}

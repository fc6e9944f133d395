#include "BVView.h"
#include "ShellPeerSupport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using ViewDrag = PeerHost;

} // namespace

TEST_F(ViewDrag, ChartTabsFromOutsideTheProgramAreRefused)
{
    auto* view = controlOf<BVView>(parent);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->acceptDrops());
    QMimeData tab;
    tab.setData(BVView::tabMimeType(), "Power.zyl4chart");
    // Without a source in this program the drag comes from outside: refused.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &tab, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QMimeData other;
    other.setText("plain");
    QDropEvent wrong(QPointF(5, 5), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &wrong);
    EXPECT_FALSE(wrong.isAccepted());
    // A tab dropped is noted in the log and nothing else happens.
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &tab, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
}

/*
 * Builds a Qt menu from the core's menu items and runs it at a point. Each item becomes an action
 * with the title as its text and the tag as its data, so lookups read the menu itself and no
 * second list has to be kept in step. A pick arrives in itemClicked, which passes the tag to the
 * core menu. The menu is held by a QPointer, which turns null if Qt destroys it first; hence the
 * tests before use.
 */
#include "BVNativePopupMenu.h"

#include "BVApp.h"
#include "BVPopupMenu.h"

#include "runtime/VXClass.h"
#include "ui/VXMenuItem.h"
#include "ui/VXPopupMenu.h"
#include "widgets/VXNativeWidgetBase.h"
#include "widgets/VXWidgetBase.h"

#include <QApplication>
#include <QToolButton>


namespace {

VXObject* makePeer()
{
    return new BVNativePopupMenu();
}

VXClass const registration("BVNativePopupMenu", &makePeer);

} // namespace

BVNativePopupMenu::BVNativePopupMenu() : _menu(new BVPopupMenu(this)) {}

BVNativePopupMenu::~BVNativePopupMenu()
{
    if (!_menu)
        return;
    // A menu still kept on a tab button, or open right now, reaches nothing any more.
    _menu->setNativeMenu(nullptr);
    // The list is a copy, so removing the action from a holder does not disturb the loop.
    for (QObject* holder : _menu->menuAction()->associatedObjects()) {
        if (auto* widget = qobject_cast<QWidget*>(holder))
            widget->removeAction(_menu->menuAction());
    }
    // Tab buttons keep the menu they were given: they lose it here.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* button = qobject_cast<QToolButton*>(widget);
        if (button && button->menu() == _menu)
            button->setMenu(nullptr);
    }
    _menu->hide();
    // Deletion waits for the event loop, because an open menu still has its own code on the stack.
    _menu->deleteLater();
}

void* BVNativePopupMenu::handle()
{
    return _menu.data();
}

QAction* BVNativePopupMenu::makeItem(QMenu* into, VXMenuItem const& item)
{
    QAction* action = into->addAction(QString::fromStdString(item.title()));
    action->setData(QString::fromStdString(item.tag()));
    // Flag value 2 makes an item both checkable and checked, and value 1 disables it: flags of 3
    // give a ticked, disabled item, flags of 0 a plain enabled one.
    action->setCheckable((item.flags() & 2u) != 0);
    action->setChecked((item.flags() & 2u) != 0);
    action->setEnabled((item.flags() & 1u) == 0);
    if (!item.items().empty()) {
        // The submenu is a child of the menu it hangs in, which deletes it in the end.
        auto* sub = new QMenu(into);
        for (VXMenuItem const& child : item.items()) {
            // Inside a submenu an empty title means a separator; at the top level addSeparator is
            // called for that.
            if (child.title().empty())
                sub->addSeparator();
            else
                makeItem(sub, child);
        }
        action->setMenu(sub);
    }
    return action;
}

void BVNativePopupMenu::addItem(VXMenuItem const& item)
{
    if (_menu)
        makeItem(_menu, item);
}

void BVNativePopupMenu::addSeparator()
{
    if (_menu)
        _menu->addSeparator();
}

void BVNativePopupMenu::clear()
{
    if (_menu)
        _menu->clear();
}

unsigned int BVNativePopupMenu::size()
{
    // Separators are actions too and count here, so the indexes of tagForIndex run over them as
    // well.
    return _menu ? unsigned(_menu->actions().size()) : 0;
}

std::string BVNativePopupMenu::tagForIndex(unsigned int index)
{
    if (!_menu)
        return std::string();
    QList<QAction*> const items = _menu->actions();
    if (index >= unsigned(items.size()))
        return std::string();
    return items[qsizetype(index)]->data().toString().toStdString();
}

// Looks at the top level only, so items in submenus are not found. With duplicate tags the first
// one wins. Separators are skipped because their empty data would match an empty tag.
QAction* BVNativePopupMenu::topLevelItem(std::string const& tag) const
{
    if (!_menu)
        return nullptr;
    QString const wanted = QString::fromStdString(tag);
    for (QAction* item : _menu->actions()) {
        if (!item->isSeparator() && item->data().toString() == wanted)
            return item;
    }
    return nullptr;
}

void BVNativePopupMenu::setSelected(std::string const& tag, bool selected)
{
    if (QAction* item = topLevelItem(tag)) {
        // An item built without the check flag cannot show a tick until it is checkable.
        item->setCheckable(true);
        item->setChecked(selected);
    }
}

bool BVNativePopupMenu::selected(std::string const& tag)
{
    QAction* item = topLevelItem(tag);
    return item && item->isChecked();
}

void BVNativePopupMenu::itemClicked(std::string const& tag)
{
    if (VXPopupMenu* owner = popup())
        owner->itemClicked(tag);
}

void BVNativePopupMenu::showMenu(VXPoint point, AlignMenu align)
{
    if (!_menu)
        return;
    QWidget* view = nullptr;
    if (VXPopupMenu* owner = popup()) {
        if (auto* widget = dynamic_cast<VXWidgetBase*>(owner->target())) {
            if (VXNativeWidgetBase* peer = widget->nativeWidget())
                view = static_cast<QWidget*>(peer->handle());
        }
    }
    QPoint at(int(point.x()), int(point.y()));
    // The menu moves left by its own width so that its right edge meets the point: x of 300 and a
    // width of 120 give 180.
    if (align == AlignMenuRight)
        at.rx() -= _menu->sizeHint().width();
    // Without a target view the point is taken as a screen position already.
    if (view)
        at = view->mapToGlobal(at);
    // The pick reaches the core through honk while the menu is open. Its loop is on the stack
    // until exec returns: the quit waits for that.
    BVApp* app = theApp();
    app->beginModal();
    _menu->exec(at);
    // Only the local pointer is used after exec, since a pick handled inside it may have destroyed
    // this peer.
    app->endModal();
}

/*
 * Stands between application code and the native tab strip. Item calls go down to the peer, which
 * holds the items, so anything set without a peer is lost. Menu requests come up from the peer:
 * they clear _menu, send an action, and return what a handler stored with setMenu in the meantime.
 * Colours are taken from the platform's palette and pushed to the peer on each update.
 */
#include "widgets/VXMenubarWidget.h"

#include "runtime/VXPlatform.h"

VXMenubarWidget::VXMenubarWidget(VXWidgetBase* parent) : VXWidgetBase("BVNativeMenubarWidget", parent) {}

VXMenubarWidget::~VXMenubarWidget() = default;

VXNativeMenubarWidget* VXMenubarWidget::nativeWidget() const
{
    // Names the base version to avoid calling itself; a peer of another type counts as no peer.
    return dynamic_cast<VXNativeMenubarWidget*>(VXWidgetBase::nativeWidget());
}

void VXMenubarWidget::onUpdateColors()
{
    VXNativeMenubarWidget* peer = nativeWidget();
    VXPlatform* app = theVXPlatform();
    // Both are needed: the platform supplies the colours and the peer takes them. If either is
    // absent, no colour is changed.
    if (!peer || !app)
        return;
    peer->setBackgroundColor(app->color(VXPlatform::ColorBarBackground));
    peer->setSelectedBackgroundColor(app->color(VXPlatform::ColorBackground));
    peer->setTextColor(app->color(VXPlatform::ColorText));
    peer->setSelectedTextColor(app->color(VXPlatform::ColorTextSelected));
    peer->setBorderColor(app->color(VXPlatform::ColorMenuBarShade));
}

VXPopupMenu* VXMenubarWidget::onMenuForItem(std::string const& itemTag)
{
    // Clearing first keeps the menu of an earlier request from answering this one when no handler
    // calls setMenu.
    _menu = nullptr;
    // A handler must call setMenu before action returns, because _menu is read right after. For a
    // tab tagged "a", the handler gets "tabmenu" with the text "a".
    action(tag(), "tabmenu", itemTag);
    return _menu;
}

VXPopupMenu* VXMenubarWidget::onMenuForButton()
{
    _menu = nullptr;
    // The button belongs to no tab, so the action's text is empty; the answer comes back through
    // _menu as for a tab.
    action(tag(), "buttonmenu", "");
    return _menu;
}

unsigned int VXMenubarWidget::itemCount() const
{
    VXNativeMenubarWidget* peer = nativeWidget();
    // Zero can mean an empty strip or no peer.
    return peer ? peer->itemCount() : 0;
}

void VXMenubarWidget::addItem(std::string const& tag, std::string const& title)
{
    if (VXNativeMenubarWidget* peer = nativeWidget())
        peer->addItem(tag, title);
}

void VXMenubarWidget::clear()
{
    if (VXNativeMenubarWidget* peer = nativeWidget())
        peer->clear();
}

bool VXMenubarWidget::selectItemWithTag(std::string const& tag)
{
    VXNativeMenubarWidget* peer = nativeWidget();
    return peer ? peer->selectItemWithTag(tag) : false;
}

bool VXMenubarWidget::selectItemWithIndex(unsigned int index)
{
    VXNativeMenubarWidget* peer = nativeWidget();
    return peer ? peer->selectItemWithIndex(index) : false;
}

std::string VXMenubarWidget::selectedItemTag() const
{
    VXNativeMenubarWidget* peer = nativeWidget();
    // An empty string also stands for no peer, so it does not prove that a strip exists with
    // nothing selected.
    return peer ? peer->selectedItemTag() : std::string();
}

int VXMenubarWidget::selectedItemIndex() const
{
    VXNativeMenubarWidget* peer = nativeWidget();
    // The result is signed so that -1 can say there is no peer; index 0 is the first tab and must
    // stay distinct.
    return peer ? peer->selectedItemIndex() : -1;
}

std::string VXMenubarWidget::tagForIndex(unsigned int index) const
{
    VXNativeMenubarWidget* peer = nativeWidget();
    return peer ? peer->tagAtIndex(index) : std::string();
}

bool VXMenubarWidget::hasTag(std::string const& tag) const
{
    VXNativeMenubarWidget* peer = nativeWidget();
    return peer ? peer->hasTag(tag) : false;
}

std::string VXMenubarWidget::titleForTag(std::string const& tag) const
{
    VXNativeMenubarWidget* peer = nativeWidget();
    return peer ? peer->titleForTag(tag) : std::string();
}

void VXMenubarWidget::setTitleForTag(std::string const& tag, std::string const& title)
{
    if (VXNativeMenubarWidget* peer = nativeWidget())
        peer->setTitleForTag(tag, title);
}

void VXMenubarWidget::setTagForIndex(unsigned int index, std::string const& tag)
{
    if (VXNativeMenubarWidget* peer = nativeWidget())
        peer->setTagForIndex(index, tag);
}

int VXMenubarWidget::indexForTag(std::string const& tag) const
{
    VXNativeMenubarWidget* peer = nativeWidget();
    // Check for -1 before passing the result to selectItemWithIndex or tagForIndex, whose unsigned
    // parameter would turn it into a huge index.
    return peer ? peer->indexForTag(tag) : -1;
}

void VXMenubarWidget::showChartButton(bool show)
{
    if (VXNativeMenubarWidget* peer = nativeWidget())
        peer->showChartButton(show);
}

/*
 * Shows the core's menu bar as a strip of tabs by passing calls on to a BVTabControl. Tabs, tags,
 * titles and the selection live in that control; this peer keeps only the font and five colours.
 * Each colour setter stores its value and then sends the whole set through applyColors. With no
 * control attached, changes to tabs are dropped and queries answer empty, zero, false or -1, so
 * callers need no check of their own.
 */
#include "BVNativeMenubarWidget.h"

#include "BVNativePopupMenu.h"
#include "BVPopupMenu.h"
#include "BVTabControl.h"

#include "runtime/VXClass.h"
#include "ui/VXPopupMenu.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"

#include <QTabBar>

#include <cmath>

namespace {

VXObject* makePeer()
{
    return new BVNativeMenubarWidget();
}

// Constructing this object hands the class name and the factory to VXClass; nothing here calls
// makePeer directly.
VXClass const registration("BVNativeMenubarWidget", &makePeer);

} // namespace

BVNativeMenubarWidget::BVNativeMenubarWidget() = default;

BVNativeMenubarWidget::~BVNativeMenubarWidget()
{
    // The control was given a pointer to this peer in create. It is cut here, so a control that
    // lives on does not call into a destroyed peer.
    if (BVTabControl* made = tabControl())
        made->setNativeWidget(nullptr);
}

BVTabControl* BVNativeMenubarWidget::tabControl() const
{
    // The cast is unchecked and holds because create attaches nothing but a BVTabControl; null
    // stays null.
    return static_cast<BVTabControl*>(control());
}

QMenu* BVNativeMenubarWidget::platformMenu(VXPopupMenu* menu)
{
    // The menu may be null, or its native side may be absent or of another class; all of these end
    // as null.
    auto* peer = menu ? dynamic_cast<BVNativePopupMenu*>(menu->nativeMenu()) : nullptr;
    return peer ? peer->menu() : nullptr;
}

bool BVNativeMenubarWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVTabControl(this)))
        return false;
    // The font comes before the widths, which are measured from it.
    if (VXApp* app = theVXApp())
        setFont(app->font(100, false, false, false));
    // With no font accepted, 7 stands in for the character width, and the two widths below become
    // 16 * 7 = 112 and 36 * 7 = 252.
    float const average = _font ? _font->averageWidth() : 7.0f;
    // Crowded tabs shrink to a width that still reads (a dozen characters beside the tab's menu
    // button); beyond that the strip scrolls.
    tabControl()->setTabWidths(int(std::lround(16 * average)), int(std::lround(36 * average)));
    return true;
}

void BVNativeMenubarWidget::setExteriorRect(VXRect rect)
{
    // A height of about zero asks for the standard one. The rectangle is a copy, so the caller's
    // stays as it was.
    if (almostEqual(double(rect.height()), 0.0) && theVXApp())
        rect.setHeight(theVXApp()->standardWidgetHeight());
    BVControlPeer<VXNativeMenubarWidget>::setExteriorRect(rect);
}

void BVNativeMenubarWidget::setFont(VXFont const* font)
{
    // A font without a Qt counterpart is ignored, and the earlier one stays in use.
    QFont const* qfont = qfontOf(font);
    if (!qfont)
        return;
    // Stored even when there is no control, so font() still answers. The tab widths stay as create
    // measured them.
    _font = font;
    if (BVTabControl* made = tabControl())
        made->tabBar()->setFont(*qfont);
}

void BVNativeMenubarWidget::showChartButton(bool show)
{
    if (BVTabControl* made = tabControl())
        made->showChartButton(show);
}

void BVNativeMenubarWidget::clear()
{
    if (BVTabControl* made = tabControl())
        made->clear();
}

void BVNativeMenubarWidget::addItem(std::string const& tag, std::string const& title)
{
    if (BVTabControl* made = tabControl())
        made->addTab(tag, title);
}

bool BVNativeMenubarWidget::selectItemWithTag(std::string const& tag)
{
    BVTabControl* made = tabControl();
    return made && made->selectTabWithTag(tag);
}

bool BVNativeMenubarWidget::selectItemWithIndex(unsigned int index)
{
    BVTabControl* made = tabControl();
    return made && made->selectTabWithIndex(index);
}

unsigned int BVNativeMenubarWidget::itemCount() const
{
    BVTabControl* made = tabControl();
    return made ? made->tabCount() : 0;
}

std::string BVNativeMenubarWidget::selectedItemTag() const
{
    BVTabControl* made = tabControl();
    return made ? made->selectedItemTag() : std::string();
}

int BVNativeMenubarWidget::selectedItemIndex() const
{
    BVTabControl* made = tabControl();
    return made ? made->selectedItemIndex() : -1;
}

std::string BVNativeMenubarWidget::tagAtIndex(unsigned int index) const
{
    BVTabControl* made = tabControl();
    return made ? made->tagAtIndex(index) : std::string();
}

bool BVNativeMenubarWidget::hasTag(std::string const& tag) const
{
    BVTabControl* made = tabControl();
    return made && made->hasTag(tag);
}

std::string BVNativeMenubarWidget::titleForTag(std::string const& tag) const
{
    BVTabControl* made = tabControl();
    return made ? made->titleForTag(tag) : std::string();
}

void BVNativeMenubarWidget::setTitleForTag(std::string const& tag, std::string const& title)
{
    if (BVTabControl* made = tabControl())
        made->setTitleForTag(tag, title);
}

int BVNativeMenubarWidget::indexForTag(std::string const& tag) const
{
    BVTabControl* made = tabControl();
    return made ? made->indexForTag(tag) : -1;
}

void BVNativeMenubarWidget::setTagForIndex(unsigned int index, std::string const& tag)
{
    if (BVTabControl* made = tabControl())
        made->setTagForIndex(index, tag);
}

void BVNativeMenubarWidget::applyColors(bool reload)
{
    BVTabControl* made = tabControl();
    if (!made)
        return;
    // All five values have the same type, so the compiler does not notice a swap: border, text,
    // background, selected text, selected background.
    made->setColors(toQColor(_border), toQColor(_text), toQColor(_background), toQColor(_selectedText),
                    toQColor(_selectedBackground));
    if (reload)
        made->reload();
}

void BVNativeMenubarWidget::setBorderColor(VXColor const& color)
{
    _border = color;
    applyColors(true);
}

void BVNativeMenubarWidget::setSelectedTextColor(VXColor const& color)
{
    _selectedText = color;
    // The one colour setter that does not ask for a reload; the new colour is only handed to the
    // control.
    applyColors(false);
}

void BVNativeMenubarWidget::setSelectedBackgroundColor(VXColor const& color)
{
    _selectedBackground = color;
    applyColors(true);
}

void BVNativeMenubarWidget::setTextColor(VXColor const& color)
{
    _text = color;
    applyColors(true);
}

void BVNativeMenubarWidget::setBackgroundColor(VXColor const& color)
{
    _background = color;
    applyColors(true);
}

/*
 * Shows a strip of tabs, each with a menu button, beside an add button, and passes selections, new
 * orders and menu requests to the peer. _items holds tags and titles in strip order and must match
 * the tab bar index for index; reload rebuilds the bar from it. _selectedNone records that no tab
 * counts as selected even while the bar has a current one. A rebuild reports no selection. Calls
 * to the peer may change or end this widget, so state is settled before them and checked again
 * where it is used afterwards.
 */
#include "BVTabControl.h"

#include "BVApp.h"
#include "BVNativeMenubarWidget.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// The view keeps one popup for every tab's menu and the chart button and refills it at each
// request, so the chart button asks for its menu as it opens: a menu kept from the last rebuild
// would be whichever was asked for last. The button shows the popup's own items.
void askForMenuOnOpen(QToolButton* button, std::function<QMenu*()> ask)
{
    // A menu with another parent is not the button's to delete. Deletion waits for the event loop,
    // so a menu that is still sending a signal is not destroyed under it.
    if (QMenu* old = button->menu(); old && old->parent() == button)
        old->deleteLater();
    auto* shown = new QMenu(button);
    // Shared by the two handlers below: opening stores the popup the items came from, and a pick
    // is sent there. The QPointer turns null if that popup is deleted in between.
    auto source = std::make_shared<QPointer<QMenu>>();
    QObject::connect(shown, &QMenu::aboutToShow, shown, [shown, source, ask] {
        // Items borrowed at the last opening are taken off but not deleted, since this menu does
        // not own them.
        shown->clear();
        QMenu* menu = ask();
        *source = menu;
        if (menu)
            shown->addActions(menu->actions());
    });
    // Picks, in submenus too, reach the popup that made the items.
    QObject::connect(shown, &QMenu::triggered, shown, [source](QAction* item) {
        if (QMenu* menu = source->data())
            emit menu->triggered(item);
    });
    button->setMenu(shown);
}

} // namespace

BVTabControl::BVTabControl(BVNativeMenubarWidget* peer, QWidget* parent)
    : QWidget(parent), _native(peer), _tabs(new QTabBar(this)), _add(new QToolButton(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(_tabs, 1);
    row->addWidget(_add, 0);
    _tabs->setMovable(true);
    _tabs->setUsesScrollButtons(true);
    _tabs->setExpanding(false);
    _tabs->setDrawBase(false);
    _tabs->setElideMode(Qt::ElideRight);
    // The strip's height, not the tab bar's own size hint: a tab bar changed while its window is
    // hidden keeps the hint of no tabs, which would leave it zero pixels high.
    _tabs->setSizePolicy(_tabs->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    _add->setText(QStringLiteral("+"));
    _add->setAutoRaise(true);
    connect(_tabs, &QTabBar::currentChanged, this, &BVTabControl::selectionChanged);
    // The tab bar sends no currentChanged for a click on its current tab, so this signal has to
    // cover that case.
    connect(_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the tab shown while none counts as selected selects it.
        if (_selectedNone && index >= 0 && index == _tabs->currentIndex())
            selectionChanged(index);
    });
    connect(_tabs, &QTabBar::tabMoved, this, &BVTabControl::tabMoved);
    connect(_add, &QToolButton::clicked, this, [this] {
        if (BVNativeMenubarWidget* owner = _native)
            owner->onOptionsClicked();
    });
    showChartButton(false);
}

void BVTabControl::showChartButton(bool show)
{
    _add->setVisible(show);
    if (!show || !_native) {
        _add->setMenu(nullptr);
        return;
    }
    // Asked here just to learn whether there is a menu at all; the popup asks again each time it
    // opens. Without one the button stays a plain push button.
    if (!BVNativeMenubarWidget::platformMenu(_native->onMenuForAddButton())) {
        _add->setMenu(nullptr);
        _add->setPopupMode(QToolButton::DelayedPopup);
        return;
    }
    QPointer<BVTabControl> self(this);
    askForMenuOnOpen(_add, [self]() -> QMenu* {
        if (!self || !self->_native)
            return nullptr;
        return BVNativeMenubarWidget::platformMenu(self->_native->onMenuForAddButton());
    });
    // Splits the button: its main part still sends clicked and so reaches onOptionsClicked, while
    // the arrow opens the menu.
    _add->setPopupMode(QToolButton::MenuButtonPopup);
}

void BVTabControl::addTab(std::string const& tag, std::string const& title)
{
    // Adding does not select. The tab bar makes a first tab its current one, but with a non-empty
    // tag _selectedNone stays set until something selects it.
    _items.push_back(Item{tag, title});
    reload();
}

bool BVTabControl::selectTabWithTag(std::string const& tag)
{
    int const index = indexForTag(tag);
    if (index < 0) {
        // An unknown tag does not leave the old selection standing: it is dropped, and the peer is
        // told with an empty tag.
        selectNone();
        return false;
    }
    return selectTabWithIndex(unsigned(index));
}

bool BVTabControl::selectTabWithIndex(unsigned int index)
{
    if (index >= _items.size()) {
        selectNone();
        return false;
    }
    // Selecting the tab that is already selected reports nothing to the peer.
    if (_tabs->currentIndex() == int(index) && !_selectedNone)
        return true;
    if (_tabs->currentIndex() == int(index)) {
        // Already shown as current: only the selection is new.
        selectionChanged(int(index));
        return true;
    }
    // This sends currentChanged, so selectionChanged runs and the peer hears of it before this
    // call returns.
    _tabs->setCurrentIndex(int(index));
    return true;
}

void BVTabControl::selectNone()
{
    if (_selectedNone)
        return;
    // Set before the report, so a peer that asks for the selection during it already gets none.
    // The tab bar keeps its current index, which is why the getters test this flag first.
    _selectedNone = true;
    update();
    if (BVNativeMenubarWidget* owner = _native)
        owner->onSelectionChanged(std::string());
}

void BVTabControl::clear()
{
    // Emptied before the rebuild, so reload finds no selected tag and sets _selectedNone. The peer
    // is not told.
    _items.clear();
    reload();
}

std::string BVTabControl::selectedItemTag() const
{
    int const index = _tabs->currentIndex();
    if (_selectedNone || index < 0 || size_t(index) >= _items.size())
        return std::string();
    return _items[size_t(index)].tag;
}

int BVTabControl::selectedItemIndex() const
{
    int const index = _tabs->currentIndex();
    if (_selectedNone || index < 0 || size_t(index) >= _items.size())
        return -1;
    return indexForTag(_items[size_t(index)].tag);
}

std::string BVTabControl::tagAtIndex(unsigned int index) const
{
    return index < _items.size() ? _items[index].tag : std::string();
}

std::string BVTabControl::titleForTag(std::string const& tag) const
{
    int const index = indexForTag(tag);
    return index >= 0 ? _items[size_t(index)].title : std::string();
}

void BVTabControl::setTitleForTag(std::string const& tag, std::string const& title)
{
    bool matched = false;
    // Each item with this tag gets the title, and the strip is rebuilt once after the loop.
    for (Item& item : _items) {
        if (item.tag == tag) {
            item.title = title;
            matched = true;
        }
    }
    if (matched)
        reload();
}

bool BVTabControl::hasTag(std::string const& tag) const
{
    return indexForTag(tag) >= 0;
}

// Returns the first match, or -1. Lookups by tag count on tags being unique: with a, b, a the
// third tab cannot be found this way.
int BVTabControl::indexForTag(std::string const& tag) const
{
    for (size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].tag == tag)
            return int(i);
    }
    return -1;
}

void BVTabControl::setTagForIndex(unsigned int index, std::string const& tag)
{
    if (index >= _items.size())
        return;
    // The selection survives the change, because reload reads the selected tag afterwards and
    // finds the new one. The rebuild is needed, as the menu buttons hold copies of the tags.
    _items[index].tag = tag;
    reload();
}

void BVTabControl::setTabWidths(int minimum, int maximum)
{
    _tabs->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: %1px; max-width: %2px; }").arg(minimum).arg(maximum));
}

void BVTabControl::setColors(QColor border, QColor text, QColor background, QColor selectedText,
                             QColor selectedBackground)
{
    // Kept because reload and selectionChanged apply the colours again: new tabs carry none, and
    // the selected text colour has to follow the selection.
    _border = border;
    _text = text;
    _background = background;
    _selectedText = selectedText;
    _selectedBackground = selectedBackground;
    QPalette colours = _tabs->palette();
    colours.setColor(QPalette::WindowText, _text);
    colours.setColor(QPalette::Window, _background);
    colours.setColor(QPalette::Button, _background);
    colours.setColor(QPalette::ButtonText, _text);
    colours.setColor(QPalette::Highlight, _selectedBackground);
    colours.setColor(QPalette::HighlightedText, _selectedText);
    _tabs->setPalette(colours);
    // The bar's current tab gets the selected colour only if it counts as selected.
    for (int i = 0; i < _tabs->count(); ++i)
        _tabs->setTabTextColor(i, i == _tabs->currentIndex() && !_selectedNone ? _selectedText : _text);
    update();
}

QMenu* BVTabControl::menuOfTab(int index)
{
    if (index < 0 || index >= int(_items.size()))
        return nullptr;
    // The tab's commands act on the selected chart: the tab whose menu opens is selected first,
    // as a click on it would.
    std::string const tag = _items[size_t(index)].tag;
    // Selecting reports to the peer, which may end this widget or rebuild the strip. That is why
    // the tag was copied first, and why the widget and the peer are tested before the menu is
    // asked for.
    QPointer<BVTabControl> self(this);
    selectTabWithIndex(unsigned(index));
    if (!self || !_native)
        return nullptr;
    return BVNativeMenubarWidget::platformMenu(_native->onMenuForItem(tag));
}

void BVTabControl::openTabMenu(std::string const& tag)
{
    QPointer<BVTabControl> self(this);
    QMenu* menu = menuOfTab(indexForTag(tag));
    if (!self || !menu || menu->isEmpty())
        return;
    // Looked up afresh, since the selection above may have moved or removed the tab. If its button
    // is gone, the menu opens at the pointer.
    int const index = indexForTag(tag);
    QWidget* button = index >= 0 ? _tabs->tabButton(index, QTabBar::RightSide) : nullptr;
    // A nested loop, as every popup's: the quit waits for it to return.
    BVApp* app = theApp();
    app->beginModal();
    // The widget may be gone when the menu closes, so nothing after this line touches its members.
    menu->exec(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    app->endModal();
}

void BVTabControl::reload()
{
    QPointer<BVTabControl> self(this);
    // The selection is remembered by tag, because the items may have changed while the bar still
    // shows the old tabs.
    std::string const selected = selectedItemTag();
    _reloading = true;
    {
        // Removing and adding tabs shifts the current index several times; unblocked, each shift
        // would look like a new selection.
        QSignalBlocker quiet(_tabs);
        while (_tabs->count() > 0)
            _tabs->removeTab(_tabs->count() - 1);
        for (size_t i = 0; i < _items.size(); ++i) {
            int const index = _tabs->addTab(QString::fromStdString(_items[i].title));
            auto* button = new QToolButton(_tabs);
            button->setAutoRaise(true);
            button->setArrowType(Qt::DownArrow);
            button->setFixedSize(14, 14);
            _tabs->setTabButton(index, QTabBar::RightSide, button);
        }
        int const keep = indexForTag(selected);
        if (keep >= 0)
            _tabs->setCurrentIndex(keep);
        // When the selected tag is gone, the bar still makes some tab current. With b selected and
        // only a left, a is shown as current, but keep is -1 and selectedItemTag returns an empty
        // string.
        _selectedNone = keep < 0;
    }
    for (size_t i = 0; i < _items.size() && int(i) < _tabs->count(); ++i) {
        std::string const tag = _items[i].tag;
        // The handler holds the tag and not the index: dragging moves tabs without a rebuild, and
        // an index would then name another tab.
        if (auto* button = qobject_cast<QToolButton*>(_tabs->tabButton(int(i), QTabBar::RightSide))) {
            // Opened once the press is over: selecting the tab may rebuild the strip.
            connect(button, &QToolButton::pressed, this, [self, tag] {
                QTimer::singleShot(0, self.data(), [self, tag] {
                    if (self)
                        self->openTabMenu(tag);
                });
            });
        }
    }
    _reloading = false;
    // Runs last because the new tabs have no text colour yet and the choice of colour depends on
    // the selection settled above.
    setColors(_border, _text, _background, _selectedText, _selectedBackground);
}

void BVTabControl::selectionChanged(int index)
{
    if (_reloading)
        return;
    _selectedNone = index < 0;
    // Colours come before the report, since the peer may rebuild the strip or end the widget
    // during it.
    setColors(_border, _text, _background, _selectedText, _selectedBackground);
    if (BVNativeMenubarWidget* owner = _native)
        owner->onSelectionChanged(selectedItemTag());
}

void BVTabControl::tabMoved(int from, int to)
{
    if (from < 0 || to < 0 || size_t(from) >= _items.size() || size_t(to) >= _items.size())
        return;
    // The target is the tab's final place, so no correction is needed after the erase: moving 0 to
    // 2 in a, b, c leaves b, c and then gives b, c, a.
    Item const moved = _items[size_t(from)];
    _items.erase(_items.begin() + from);
    _items.insert(_items.begin() + to, moved);
    // The peer receives the whole new order and not just the move. The bar has already moved its
    // tab, so no reload is needed.
    std::vector<std::string> tags;
    for (Item const& item : _items)
        tags.push_back(item.tag);
    if (BVNativeMenubarWidget* owner = _native)
        owner->onOrderChanged(tags);
}

void BVTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), _background);
    painter.setPen(_border);
    // The last pixel row is height() - 1; a line at height() would fall outside the widget.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

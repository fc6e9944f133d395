#pragma once

#include <QColor>
#include <QWidget>

#include <string>
#include <vector>

class BVNativeMenubarWidget;
class QMenu;
class QTabBar;
class QToolButton;

// The control of the menu-bar peer: a scrolling row of tabs the user can drag into another
// order, each with a menu button, and an add button (the chart button) at the end. It keeps the
// tabs; every change rebuilds the row, keeping the selection and the scroll position without a
// selection report.
class BVTabControl : public QWidget {
    Q_OBJECT
public:
    struct Item {
        std::string tag;
        std::string title;
    };

    explicit BVTabControl(BVNativeMenubarWidget* peer, QWidget* parent = nullptr);

    BVNativeMenubarWidget* nativeWidget() const { return _native; }
    void setNativeWidget(BVNativeMenubarWidget* peer) { _native = peer; }
    QTabBar* tabBar() const { return _tabs; }
    QToolButton* addButton() const { return _add; }

    void showChartButton(bool show);
    void addTab(std::string const& tag, std::string const& title);
    bool selectTabWithTag(std::string const& tag);
    bool selectTabWithIndex(unsigned int index);
    void selectNone();
    unsigned int tabCount() const { return unsigned(_items.size()); }
    void clear();
    std::string selectedItemTag() const;
    int selectedItemIndex() const;
    std::string tagAtIndex(unsigned int index) const;
    std::string titleForTag(std::string const& tag) const;
    void setTitleForTag(std::string const& tag, std::string const& title);
    bool hasTag(std::string const& tag) const;
    int indexForTag(std::string const& tag) const;
    void setTagForIndex(unsigned int index, std::string const& tag);
    void setTabWidths(int minimum, int maximum);
    // Border; normal title and fill; selected title and fill.
    void setColors(QColor border, QColor text, QColor background, QColor selectedText, QColor selectedBackground);
    // Rebuilds the row of tabs from the items.
    void reload();
    // What a tab's menu button opens: selects the tab, as the view's tab commands act on the
    // selected chart, then asks for the tab's menu (null when there is none).
    QMenu* menuOfTab(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void selectionChanged(int index);
    void tabMoved(int from, int to);
    void openTabMenu(std::string const& tag);

    BVNativeMenubarWidget* _native = nullptr;
    QTabBar* _tabs = nullptr;
    QToolButton* _add = nullptr;
    std::vector<Item> _items;
    bool _selectedNone = true;
    bool _reloading = false;
    QColor _border{Qt::gray};
    QColor _text{Qt::black};
    QColor _background{Qt::white};
    QColor _selectedText{Qt::white};
    QColor _selectedBackground{Qt::black};
};

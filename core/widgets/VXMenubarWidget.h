#pragma once

#include "widgets/VXNativeMenubarWidget.h"
#include "widgets/VXWidgetBase.h"

#include <string>

class VXPopupMenu;

// A strip of tabs kept by its native peer. Item operations go to the peer (neutral answers
// without one); the peer's reports become actions with the menu bar's tag as sender. Menu
// requests send "tabmenu" or "buttonmenu"; a handler answers with setMenu.
class VXMenubarWidget : public VXWidgetBase {
public:
    explicit VXMenubarWidget(VXWidgetBase* parent);
    ~VXMenubarWidget() override;

    VXNativeMenubarWidget* nativeWidget() const override;
    void onUpdateColors() override;
    virtual VXPopupMenu* onMenuForItem(std::string const& itemTag);
    virtual VXPopupMenu* onMenuForButton();
    virtual unsigned int itemCount() const;

    void addItem(std::string const& tag, std::string const& title);
    void clear();
    bool selectItemWithTag(std::string const& tag);
    bool selectItemWithIndex(unsigned int index);
    std::string selectedItemTag() const;
    int selectedItemIndex() const;
    std::string tagForIndex(unsigned int index) const;
    bool hasTag(std::string const& tag) const;
    std::string titleForTag(std::string const& tag) const;
    void setTitleForTag(std::string const& tag, std::string const& title);
    void setTagForIndex(unsigned int index, std::string const& tag);
    int indexForTag(std::string const& tag) const;
    void showChartButton(bool show);
    // The menu the current request answers with; not owned.
    void setMenu(VXPopupMenu* menu) { _menu = menu; }
    VXPopupMenu* menu() const { return _menu; }

private:
    VXPopupMenu* _menu = nullptr;
};

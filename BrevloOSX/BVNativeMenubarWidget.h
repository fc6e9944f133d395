/*
 * Connects the core's menu bar interface to a Qt tab control. Calls about tabs are answered by the
 * control, whereas the getters for the font and colours read the members kept here and work
 * without one. Colours set while there is no control are remembered, and go along with the next
 * colour setter that finds one.
 */
#pragma once

#include "BVControlPeer.h"

#include "widgets/VXNativeMenubarWidget.h"

class BVTabControl;
class QMenu;
class VXFont;

// The peer of the menu bar: the chart tabs as a tab strip.
class BVNativeMenubarWidget : public BVControlPeer<VXNativeMenubarWidget> {
public:
    BVNativeMenubarWidget();
    ~BVNativeMenubarWidget() override;

    bool create(VXWidgetBase* owner, VXNativeWidgetBase* parent) override;
    void setExteriorRect(VXRect rect) override;
    void showChartButton(bool show) override;
    void clear() override;
    void addItem(std::string const& tag, std::string const& title) override;
    bool selectItemWithTag(std::string const& tag) override;
    bool selectItemWithIndex(unsigned int index) override;
    unsigned int itemCount() const override;
    std::string selectedItemTag() const override;
    int selectedItemIndex() const override;
    std::string tagAtIndex(unsigned int index) const override;
    bool hasTag(std::string const& tag) const override;
    std::string titleForTag(std::string const& tag) const override;
    void setTitleForTag(std::string const& tag, std::string const& title) override;
    int indexForTag(std::string const& tag) const override;
    void setTagForIndex(unsigned int index, std::string const& tag) override;
    void setBorderColor(VXColor const& color) override;
    void setSelectedTextColor(VXColor const& color) override;
    void setSelectedBackgroundColor(VXColor const& color) override;
    void setTextColor(VXColor const& color) override;
    void setBackgroundColor(VXColor const& color) override;
    VXColor borderColor() const override { return _border; }
    VXColor selectedTextColor() const override { return _selectedText; }
    VXColor selectedBackgroundColor() const override { return _selectedBackground; }
    VXColor textColor() const override { return _text; }
    VXColor backgroundColor() const override { return _background; }

    VXFont const* font() const { return _font; }
    // Does nothing for a font that has no Qt font.
    void setFont(VXFont const* font);

    // The Qt menu of a core menu, or null.
    static QMenu* platformMenu(VXPopupMenu* menu);

    // Null when no control is attached, so test the result before use.
    BVTabControl* tabControl() const;

private:
    // Sends all five colours to the control, then reloads the strip if asked to.
    void applyColors(bool reload);

    // A bare pointer that is not owned: the font must live as long as it is set here. Null until
    // setFont accepts one.
    VXFont const* _font = nullptr;
    // The colours start black here; the control hears of them only through applyColors.
    VXColor _border = colorBlack;
    VXColor _selectedText = colorBlack;
    VXColor _text = colorBlack;
    VXColor _selectedBackground = colorBlack;
    VXColor _background = colorBlack;
};

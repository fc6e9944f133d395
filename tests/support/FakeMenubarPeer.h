/*
 * A menu bar held in memory: an ordered list of tabs, the index of the selected one and the look
 * given to it. A tab's place in the list is its index, and the tag lookups go through indexForTag,
 * so tags and positions refer to the same list. Colours are stored and handed back unchanged.
 * Tests act as the user through the two user operations, which end in the inherited notifications.
 */
#pragma once

#include "FakePeer.h"

#include "runtime/VXColor.h"
#include "widgets/VXNativeMenubarWidget.h"

#include <string>
#include <vector>

class FakeMenubarPeer : public FakePeer<VXNativeMenubarWidget> {
public:
    struct Item {
        std::string tag, title;
    };
    std::vector<Item> items;
    // Index into items, or -1 when nothing is selected.
    int selected = -1;
    bool chartButton = false;
    VXColor border, selectedText, selectedBackground, text, background;

    void showChartButton(bool show) override { chartButton = show; }
    void clear() override
    {
        items.clear();
        // Reset together with the list, since an index into the removed tabs has no meaning for
        // the next ones. Nothing is reported.
        selected = -1;
    }
    // Appends without checking for a repeated tag; lookups by tag then find the earlier item. The
    // selection does not move, so the first tab added is not selected by itself.
    void addItem(std::string const& tag, std::string const& title) override { items.push_back({tag, title}); }
    bool selectItemWithTag(std::string const& tag) override;
    bool selectItemWithIndex(unsigned int index) override;
    unsigned int itemCount() const override { return static_cast<unsigned int>(items.size()); }
    std::string selectedItemTag() const override;
    // The raw index, without the range check that selectedItemTag makes.
    int selectedItemIndex() const override { return selected; }
    std::string tagAtIndex(unsigned int index) const override;
    bool hasTag(std::string const& tag) const override { return indexForTag(tag) >= 0; }
    std::string titleForTag(std::string const& tag) const override;
    void setTitleForTag(std::string const& tag, std::string const& title) override;
    int indexForTag(std::string const& tag) const override;
    void setTagForIndex(unsigned int index, std::string const& tag) override;
    void setBorderColor(VXColor const& c) override { border = c; }
    void setSelectedTextColor(VXColor const& c) override { selectedText = c; }
    void setSelectedBackgroundColor(VXColor const& c) override { selectedBackground = c; }
    void setTextColor(VXColor const& c) override { text = c; }
    void setBackgroundColor(VXColor const& c) override { background = c; }
    VXColor borderColor() const override { return border; }
    VXColor selectedTextColor() const override { return selectedText; }
    VXColor selectedBackgroundColor() const override { return selectedBackground; }
    VXColor textColor() const override { return text; }
    VXColor backgroundColor() const override { return background; }

    // The user picks a tab: it is selected and reported.
    void userSelects(std::string const& tag);
    // The user drags tabs into a new order (the tags in the new order).
    void userReorders(std::vector<std::string> const& tags);
};

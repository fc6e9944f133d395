#pragma once

#include "explorer/VXExplorerListWidget.h"

#include <set>
#include <string>
#include <vector>

// An explorer list whose rows are items of one kind, owned by the list, each with its card
// ("content", laid out by the list when the row is first drawn or read) and its row tag as its tag. It draws the cards, reports and selects rows by
// their items and tags, and empties itself. With several rows selectable, every selected row
// counts; otherwise the one selected. Main thread only.
template <class Item>
class VXExplorerItemList : public VXExplorerListWidget {
public:
    // The lists that allow several selected rows say so to the grid as well.
    VXExplorerItemList(VXCustomWidget* parent, bool multipleRows)
        : VXExplorerListWidget(parent), _multipleRows(multipleRows)
    {
    }

    void onDrawCell(VXDrawingContext* context, unsigned int row, std::string const&, unsigned int state) override
    {
        if (row < _items.size()) {
            prepareCard(_items[row]);
            drawCard(context, &_items[row]->content, state);
        }
    }
    void selection(std::set<VXObject const*>& objects) const override
    {
        objects.clear();
        for (unsigned int row : selectedItemRows())
            objects.insert(_items[row]);
    }
    void selection(VXTagSet& tags) const override
    {
        tags.clear();
        for (unsigned int row : selectedItemRows())
            tags.insert(_items[row]->tag());
    }
    unsigned int selection() const override { return selectedRow(); }
    bool selectByTags(VXTagSet const& tags) override
    {
        if (deferred()) {
            setPendingTags(tags);
            return true;
        }
        std::set<unsigned int> rows;
        for (unsigned int i = 0; i < _items.size(); ++i) {
            if (tags.count(_items[i]->tag()))
                rows.insert(i);
        }
        return selectIndices(rows);
    }

    void clearList()
    {
        if (VXNativeGridWidget* peer = nativeWidget())
            peer->setRowCount(0);
        for (Item* item : _items)
            delete item;
        _items.clear();
    }

    unsigned int itemCount() const { return static_cast<unsigned int>(_items.size()); }
    Item const* item(unsigned int row) const
    {
        if (row >= _items.size())
            return nullptr;
        prepareCard(_items[row]);
        return _items[row];
    }

protected:
    // Lays out the item's card where the list leaves that until the row is needed.
    virtual void prepareCard(Item*) const {}

    std::vector<Item*> _items;

private:
    // The selected rows that hold an item.
    std::set<unsigned int> selectedItemRows() const
    {
        std::set<unsigned int> rows;
        if (!_multipleRows)
            rows.insert(selectedRow());
        else if (!selectedRows(rows))
            rows.clear();
        std::erase_if(rows, [this](unsigned int row) { return row >= _items.size(); });
        return rows;
    }

    bool _multipleRows;
};

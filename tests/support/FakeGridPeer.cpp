/*
 * Simulates a grid control's column lookups, selection, user input and drawing. Selection changes,
 * cell clicks and Delete reach the owning widget as actions, while double clicks and edits go
 * through the inherited peer methods. The selection is stored as given and may name rows beyond
 * the row count; selectedRow filters those out, but selectedRows does not. Lookups by an unknown
 * tag return a default.
 */
#include "FakeGridPeer.h"

#include "RecordingDrawingContext.h"

#include "widgets/VXVirtualGridWidget.h"

void FakeGridPeer::setColumnWidth(std::string const& tag, float width)
{
    // Goes through all columns, so duplicates of a tag are all resized, while columnWidth reads
    // the first.
    for (Column& c : columns) {
        if (c.tag == tag)
            c.width = width;
    }
}

float FakeGridPeer::columnWidth(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.width;
    }
    return 0;
}

ColumnType FakeGridPeer::columnType(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.type;
    }
    return ColumnTypeText;
}

ColumnAlign FakeGridPeer::columnAlign(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.align;
    }
    return ColumnAlignLeft;
}

std::string FakeGridPeer::columnTitle(std::string const& tag) const
{
    for (Column const& c : columns) {
        if (c.tag == tag)
            return c.title;
    }
    return "";
}

std::string FakeGridPeer::columnTagForIndex(unsigned int index) const
{
    return index < columns.size() ? columns[index].tag : std::string();
}

VXColor FakeGridPeer::colour(std::string const& name) const
{
    auto it = colours.find(name);
    return it == colours.end() ? colorClear : it->second;
}

bool FakeGridPeer::selectRow(unsigned int row)
{
    selection.clear();
    // The value -1 leaves the selection empty, and that is reported as a change too.
    if (row != static_cast<unsigned int>(-1))
        selection.insert(row);
    onSelectionChanged();
    return true;
}

bool FakeGridPeer::selectRows(std::set<unsigned int> const& wanted)
{
    selection = wanted;
    onSelectionChanged();
    return true;
}

unsigned int FakeGridPeer::selectedRow() const
{
    if (selection.empty())
        return static_cast<unsigned int>(-1);
    // The set is ordered, so this is the lowest selected row. With rows 2 and 5 selected, a count
    // of 3 gives 2 and a count of 2 gives -1.
    unsigned int const row = *selection.begin();
    return row < rows ? row : static_cast<unsigned int>(-1);
}

bool FakeGridPeer::selectedRows(std::set<unsigned int>& out) const
{
    out = selection;
    return !selection.empty();
}

std::string FakeGridPeer::selectedTag()
{
    unsigned int const row = selectedRow();
    return row == static_cast<unsigned int>(-1) ? std::string() : textForCell(row, "tag");
}

void FakeGridPeer::onSelectionChanged()
{
    // Counted before the suppress check, so tests can see reports that send no action.
    ++selectionReports;
    std::string const extra = selectedTag();
    if (!suppressSelectAction()) {
        if (VXWidgetBase* owner = widget())
            owner->action(owner->tag(), "changed", extra);
    }
}

void FakeGridPeer::userClicksCell(unsigned int row, std::string const& tag)
{
    // The clicked cell is noted before the action so the owner can ask for it. The row selection
    // stays as it was.
    setClicked(static_cast<int>(row), tag);
    selectedColumnTag = tag;
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "clicked", "");
}

void FakeGridPeer::userPressesDelete()
{
    // With nothing selected the tag is empty, and the action is still sent.
    std::string const extra = selectedTag();
    if (suppressSelectAction())
        return;
    if (VXWidgetBase* owner = widget())
        owner->action(owner->tag(), "delete", extra);
}

void FakeGridPeer::userDoubleClicks(unsigned int modifiers)
{
    onMouseDoubleClick(VXPoint(0, 0), modifiers);
}

bool FakeGridPeer::userEdits(unsigned int row, std::string const& tag, std::string const& text)
{
    if (!shouldEditCell(row, tag))
        return false;
    return onEditCompleted(row, tag, text);
}

std::vector<std::vector<std::string>> FakeGridPeer::drawAllCells()
{
    std::vector<std::vector<std::string>> shown;
    auto* grid = dynamic_cast<VXVirtualGridWidget*>(widget());
    if (!grid)
        return shown;
    for (unsigned int row = 0; row < rows; ++row) {
        std::vector<std::string> line;
        for (Column const& column : columns) {
            RecordingDrawingContext context(VXRect(0, 0, column.width, 20), VXRect(0, 0, column.width, 20));
            unsigned int const selected = selection.count(row) ? 1 : 0;
            // Custom columns draw from the row and tag alone; the others are handed their display
            // text.
            if (column.type == ColumnTypeCustom) {
                grid->onDrawCell(&context, row, column.tag, selected);
            } else {
                std::string const text = displayTextForCell(row, column.tag);
                grid->onDrawText(&context, row, column.tag, selected, text);
            }
            std::vector<std::string> const texts = context.texts();
            // Only the first text a cell draws is kept. A cell without text adds an empty string,
            // so positions in the line still match the column indexes.
            line.push_back(texts.empty() ? std::string() : texts.front());
        }
        shown.push_back(line);
    }
    return shown;
}


/*
 * Keeps the grid as rows of node pointers that grow on demand and may differ in length. The
 * by-cell calls make the slot they name, and the by-row and by-column setters repeat a by-cell
 * setter over what is present at the call. The whole-table setters walk the child nodes instead
 * and fill no slots. Float modes and fixed widths are only stored here; layoutContent reads them
 * and fills the sizes that columnPos and rowPos add up.
 */
#include "widgets/VXTableContent.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXFont.h"
#include "widgets/VXImageContent.h"
#include "widgets/VXTableCellContent.h"
#include "widgets/VXTableCellHyperlinkContent.h"

#include <algorithm>

VXTableContent::VXTableContent(VXContent* parent) : VXContent(parent) {}

VXTableContent::~VXTableContent()
{
    // The slots hold plain pointers, so clearing them deletes no nodes.
    _cells.clear();
    _rowHeights.clear();
    _columnWidths.clear();
    _fixedWidths.clear();
    _floatModes.clear();
}

// Only the named row gets wider: growTo(2, 3) on an empty table gives two rows without slots and a
// third with four null ones. Resizing can move the slots, so a reference to one must be taken
// after this call.
void VXTableContent::growTo(unsigned int row, unsigned int column)
{
    if (_cells.size() < static_cast<size_t>(row) + 1)
        _cells.resize(static_cast<size_t>(row) + 1);
    if (_cells[row].size() < static_cast<size_t>(column) + 1)
        _cells[row].resize(static_cast<size_t>(column) + 1, nullptr);
}

unsigned int VXTableContent::longestRow() const
{
    size_t longest = 0;
    for (auto const& line : _cells)
        longest = std::max(longest, line.size());
    return static_cast<unsigned int>(longest);
}

// Runs over the longest row's width, not this row's: where the longest row has 5 slots, styling a
// row of 2 fills it up to 5 cells. With no columns yet nothing happens.
template <class Apply>
void VXTableContent::forRow(unsigned int row, Apply apply)
{
    unsigned int const columns = longestRow();
    for (unsigned int column = 0; column < columns; ++column)
        apply(row, column);
}

// Reaches the rows that exist now; a row added later does not get the setting. A column past a
// row's end widens that row.
template <class Apply>
void VXTableContent::forColumn(unsigned int column, Apply apply)
{
    unsigned int const rows = static_cast<unsigned int>(_cells.size());
    for (unsigned int row = 0; row < rows; ++row)
        apply(row, column);
}

VXContent* VXTableContent::contentForCell(unsigned int row, unsigned int column)
{
    growTo(row, column);
    VXContent*& slot = _cells[row][column];
    if (!slot) {
        slot = new VXTableCellContent(this);
        slot->setStandardCellPadding();
    }
    return slot;
}

void VXTableContent::setTextByCell(unsigned int row, unsigned int column, std::string const& text)
{
    contentForCell(row, column)->setText(text, 0);
}

// Asking for an empty slot's text also creates the cell.
std::string VXTableContent::textForCell(unsigned int row, unsigned int column)
{
    return contentForCell(row, column)->text();
}

void VXTableContent::setFontByCell(unsigned int row, unsigned int column, VXFont const* font)
{
    contentForCell(row, column)->setFont(font);
}

void VXTableContent::setHorzAlignByCell(unsigned int row, unsigned int column, HorzAlign align)
{
    contentForCell(row, column)->setHorzAlign(align);
}

// A text cell without a delegate picks its colour anew in setColorForState, which replaces the one
// given here.
void VXTableContent::setTextColorByCell(unsigned int row, unsigned int column, VXColor const& color)
{
    contentForCell(row, column)->setTextColor(color);
}

void VXTableContent::setPaddingByCell(unsigned int row, unsigned int column, float left, float top, float right,
                                      float bottom)
{
    contentForCell(row, column)->setPadding(left, top, right, bottom);
}

void VXTableContent::setBorderByCell(unsigned int row, unsigned int column, float left, float top, float right,
                                     float bottom)
{
    contentForCell(row, column)->setBorder(left, top, right, bottom);
}

void VXTableContent::setVisibleByCell(unsigned int row, unsigned int column, bool visible)
{
    contentForCell(row, column)->setVisible(visible);
}

// Stores the flag on text cells and passes over other kinds of node. The colour follows at the
// cell's next setColorForState.
void VXTableContent::setHeroByCell(unsigned int row, unsigned int column, bool hero)
{
    if (auto* cell = dynamic_cast<VXTableCellContent*>(contentForCell(row, column)))
        cell->setHero(hero);
}

void VXTableContent::setHighlightByCell(unsigned int row, unsigned int column, bool highlight)
{
    if (auto* cell = dynamic_cast<VXTableCellContent*>(contentForCell(row, column)))
        cell->setHighlight(highlight);
}

// Link cells derive from the text cell and so take the colour too, but their setColorForState sets
// the background back to clear.
void VXTableContent::setBackgroundColorByCell(unsigned int row, unsigned int column, VXColor const& color)
{
    if (auto* cell = dynamic_cast<VXTableCellContent*>(contentForCell(row, column)))
        cell->setBackgroundColor(color, false);
}

void VXTableContent::setContentByCell(unsigned int row, unsigned int column, VXContent* node)
{
    growTo(row, column);
    VXContent*& slot = _cells[row][column];
    // Setting the same node again must not take it out of the table. A null node leaves the slot
    // empty, and contentForCell then makes a text cell there on the next use.
    if (slot && slot != node)
        remove(slot);
    slot = node;
}

void VXTableContent::setImageByCell(unsigned int row, unsigned int column, std::string const& resource)
{
    growTo(row, column);
    VXContent*& slot = _cells[row][column];
    // An image node already in the slot is used again. Another kind of node is deleted, and the
    // slot is cleared first so that the grid holds no pointer to a node being destroyed.
    if (slot && !dynamic_cast<VXImageContent*>(slot)) {
        VXContent* old = slot;
        slot = nullptr;
        delete old;
    }
    if (!slot)
        slot = new VXImageContent(this);
    auto* image = static_cast<VXImageContent*>(slot);
    image->setStandardCellPadding();
    VXPlatform* app = theVXPlatform();
    image->setImageUsingResource(resource, app ? app->color(VXPlatform::ColorText) : colorBlack);
}

void VXTableContent::setHyperlinkByCell(unsigned int row, unsigned int column, std::string const& text,
                                        std::string const& link)
{
    growTo(row, column);
    VXContent*& slot = _cells[row][column];
    // The old node goes even when it is a link cell, so font, alignment and other settings of the
    // cell must be given again after this call.
    if (slot) {
        VXContent* old = slot;
        slot = nullptr;
        delete old;
    }
    auto* cell = new VXTableCellHyperlinkContent(this);
    slot = cell;
    cell->setText(text, 0);
    cell->setLink(link);
    cell->setStandardCellPadding();
}

// --- By row and column ---

void VXTableContent::setFontByRow(unsigned int row, VXFont const* font)
{
    forRow(row, [&](unsigned int r, unsigned int c) { setFontByCell(r, c, font); });
}

void VXTableContent::setBorderByRow(unsigned int row, float left, float top, float right, float bottom)
{
    forRow(row, [&](unsigned int r, unsigned int c) { setBorderByCell(r, c, left, top, right, bottom); });
}

void VXTableContent::setHorzAlignByRow(unsigned int row, HorzAlign align)
{
    forRow(row, [&](unsigned int r, unsigned int c) { setHorzAlignByCell(r, c, align); });
}

void VXTableContent::setTextColorByRow(unsigned int row, VXColor const& color)
{
    forRow(row, [&](unsigned int r, unsigned int c) { setTextColorByCell(r, c, color); });
}

void VXTableContent::setPaddingByRow(unsigned int row, float left, float top, float right, float bottom)
{
    forRow(row, [&](unsigned int r, unsigned int c) { setPaddingByCell(r, c, left, top, right, bottom); });
}

void VXTableContent::setHeroByRow(unsigned int row, bool hero)
{
    forRow(row, [&](unsigned int r, unsigned int c) { setHeroByCell(r, c, hero); });
}

void VXTableContent::setFontByCol(unsigned int column, VXFont const* font)
{
    forColumn(column, [&](unsigned int r, unsigned int c) { setFontByCell(r, c, font); });
}

void VXTableContent::setHorzAlignByCol(unsigned int column, HorzAlign align)
{
    forColumn(column, [&](unsigned int r, unsigned int c) { setHorzAlignByCell(r, c, align); });
}

void VXTableContent::setTextColorByCol(unsigned int column, VXColor const& color)
{
    forColumn(column, [&](unsigned int r, unsigned int c) { setTextColorByCell(r, c, color); });
}

void VXTableContent::setPaddingByCol(unsigned int column, float left, float top, float right, float bottom)
{
    forColumn(column, [&](unsigned int r, unsigned int c) { setPaddingByCell(r, c, left, top, right, bottom); });
}

void VXTableContent::setBorderByCol(unsigned int column, float left, float top, float right, float bottom)
{
    forColumn(column, [&](unsigned int r, unsigned int c) { setBorderByCell(r, c, left, top, right, bottom); });
}

void VXTableContent::setHeroByCol(unsigned int column, bool hero)
{
    forColumn(column, [&](unsigned int r, unsigned int c) { setHeroByCell(r, c, hero); });
}

void VXTableContent::setHighlightByCol(unsigned int column, bool highlight)
{
    // Link cells store the flag but do not use it for their colour.
    forColumn(column, [&](unsigned int r, unsigned int c) { setHighlightByCell(r, c, highlight); });
}

// --- Whole table ---

void VXTableContent::setPadding(float left, float top, float right, float bottom)
{
    // Visits the nodes that exist now; empty slots stay empty, and text cells made later start
    // with the standard padding.
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setPadding(left, top, right, bottom);
}

void VXTableContent::setTextColor(VXColor const& color)
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setTextColor(color);
}

void VXTableContent::setFont(VXFont const* font)
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setFont(font);
}

void VXTableContent::setHorzAlign(HorzAlign align)
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setHorzAlign(align);
}

void VXTableContent::setSelected(bool selected)
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setSelected(selected);
}

// --- Columns ---

void VXTableContent::setFloatByCol(unsigned int column, FloatEnum mode)
{
    // Columns skipped on the way get FloatLeft, which is also what layoutContent takes for a
    // column past the end of this list.
    if (_floatModes.size() < static_cast<size_t>(column) + 1)
        _floatModes.resize(static_cast<size_t>(column) + 1, FloatLeft);
    _floatModes[column] = mode;
}

void VXTableContent::setWidthByCol(unsigned int column, float width)
{
    if (_fixedWidths.size() < static_cast<size_t>(column) + 1)
        _fixedWidths.resize(static_cast<size_t>(column) + 1, 0.0f);
    // 0 stands for automatic, so a negative width is stored as 0. A first call for column 2 with
    // 80 leaves 0, 0, 80.
    _fixedWidths[column] = width > 0 ? width : 0.0f;
}

// Counts slots, null ones included, so rows may give different numbers; a row past the end gives
// 0.
unsigned int VXTableContent::countOfColumns(unsigned int row) const
{
    return row < _cells.size() ? static_cast<unsigned int>(_cells[row].size()) : 0;
}

float VXTableContent::columnPos(unsigned int column) const
{
    // A column equal to the count gives 0 as well, not the total width.
    if (column >= _columnWidths.size())
        return 0;
    // Widths of 50, 30 and 20 put column 2 at 80. Float modes play no part in the sum.
    float x = 0;
    for (unsigned int c = 0; c < column; ++c)
        x += _columnWidths[c];
    return x;
}

float VXTableContent::rowPos(unsigned int row) const
{
    // Heights come from the last layoutContent, so a row added since then gives 0 until the next
    // one.
    if (row >= _rowHeights.size())
        return 0;
    float y = 0;
    for (unsigned int r = 0; r < row; ++r)
        y += _rowHeights[r];
    return y;
}

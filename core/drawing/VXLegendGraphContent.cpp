/*
 * Builds a chart legend as a table of labels, value entries and unit names. addPlot records a
 * plot's series and range by tag and stores an entry in a grid with a row per series and a column
 * per range; the entry reaches the table only when layoutContent runs. Each layout empties the
 * table, picks one of four arrangements by the grid's size, then stretches a full grid or wraps a
 * single row that is too wide. Whatever goes into the table must also be recorded in _cells, or
 * the next layout cannot take it out.
 */
#include "drawing/VXLegendGraphContent.h"

#include "drawing/VXLabelContent.h"
#include "drawing/VXLegendItem.h"
#include "drawing/VXPlotContent.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"

#include <algorithm>
#include <cfloat>

namespace {

// A title that survives inside a format.
std::string escaped(std::string text)
{
    // The title becomes part of an entry's printf-style format, where a lone percent sign would be
    // read as a conversion. The title "Load %" turns into "Load %%" here and shows as "Load %"
    // again once the value is filled in.
    replaceall(text, "%", "%%");
    return text;
}

} // namespace

VXLegendGraphContent::VXLegendGraphContent(VXContent* parent) : VXTableContent(parent) {}

VXLegendGraphContent::~VXLegendGraphContent()
{
    // Entries placed in the table are children and go with them; the others are freed here.
    for (auto& row : _items) {
        for (VXLegendItem*& entry : row) {
            if (entry && !entry->parent())
                delete entry;
            entry = nullptr;
        }
    }
}

VXLegendItem* VXLegendGraphContent::item(unsigned int series, unsigned int range) const
{
    if (series >= _items.size() || range >= _items[series].size())
        return nullptr;
    return _items[series][range];
}

void VXLegendGraphContent::forgetItem(VXLegendItem const* entry)
{
    for (auto& row : _items) {
        for (VXLegendItem*& slot : row) {
            if (slot == entry)
                slot = nullptr;
        }
    }
    // The cell is emptied as well, so a later resetTable or wrapRow skips it and does not touch a
    // destroyed node.
    for (Cell& cell : _cells) {
        if (cell.node == entry) {
            setContentByCell(cell.row, cell.column, nullptr);
            cell.node = nullptr;
        }
    }
}

void VXLegendGraphContent::addPlot(VXPlotContent* plot, VXUnits const& units, int rounding,
                                   std::string const& seriesTitle, std::string const& seriesTag,
                                   std::string const& rangeTitle, std::string const& rangeTag)
{
    // Series are told apart by tag alone: a later plot with a known tag leaves the recorded title,
    // units and rounding of the series as they were.
    size_t seriesIndex = 0;
    while (seriesIndex < _series.size() && _series[seriesIndex].tag != seriesTag)
        ++seriesIndex;
    if (seriesIndex == _series.size()) {
        _series.push_back({seriesTitle, seriesTag, units.tag(), rounding});
        // A new row starts with one empty slot per known range, and a new range below widens every
        // row. All rows thus stay equally long, which layoutContent relies on when it reads the
        // column count from the first row.
        _items.emplace_back(_ranges.size(), nullptr);
    }
    size_t rangeIndex = 0;
    while (rangeIndex < _ranges.size() && _ranges[rangeIndex].tag != rangeTag)
        ++rangeIndex;
    if (rangeIndex == _ranges.size()) {
        _ranges.push_back({rangeTitle, rangeTag});
        for (auto& row : _items)
            row.resize(_ranges.size(), nullptr);
    }

    auto* entry = new VXLegendItem(nullptr, plot, seriesTag, rangeTag, units, rounding);
    VXLegendItem* old = _items[seriesIndex][rangeIndex];
    // The new entry takes the slot before the old one is deleted: the old entry's destructor may
    // call forgetItem, which clears only slots that still point to the old entry.
    _items[seriesIndex][rangeIndex] = entry;
    if (old) {
        // A second plot for the same pair replaces the first one's entry.
        if (old->plot() && old->plot()->legend() == old)
            old->plot()->setLegend(nullptr);
        delete old;
    }
    plot->setLegend(entry);
    onUpdateColors();
}

void VXLegendGraphContent::onUpdateColors()
{
    for (auto it = firstChild(); it != lastChild(); ++it)
        (*it)->setColorForState();
}

float VXLegendGraphContent::columnPadding()
{
    VXFont const* f = font();
    return roundToFloat(3 * (f ? f->averageWidth() : 0.0f), 0);
}

std::string VXLegendGraphContent::unitsName(unsigned int series) const
{
    return theDocumentHost()->unitsWithTag(_series[series].unitsTag)->name();
}

void VXLegendGraphContent::place(unsigned int row, unsigned int column, VXContent* node)
{
    setContentByCell(row, column, node);
    _cells.push_back({row, column, node});
}

void VXLegendGraphContent::placeEntry(unsigned int row, unsigned int column, VXLegendItem* entry,
                                      std::string const& format, bool padded)
{
    // Order matters here. The format is set before the value, because setLegendValue applies the
    // format at once and a later format would not change the text. The rect and padding come
    // before layoutContent, which measures a width only for an entry without one and adds the
    // padding to it.
    add(entry);
    entry->setLegendFormat(format);
    entry->setLegendValue(DBL_MAX);
    entry->setRect(nullRect);
    if (padded)
        entry->setPadding(columnPadding(), 0, 0, 0);
    entry->layoutContent();
    place(row, column, entry);
}

VXContent* VXLegendGraphContent::placeLabel(unsigned int row, unsigned int column, std::string const& tag,
                                            std::string const& title)
{
    auto* label = new VXLabelContent(this);
    label->setTag(tag);
    label->setText(title, 0);
    label->setRect(nullRect);
    label->layoutContent();
    place(row, column, label);
    return label;
}

void VXLegendGraphContent::placeUnits(unsigned int row, unsigned int column, unsigned int series)
{
    auto* cell = new VXContent(this);
    cell->setText(unitsName(series), 0);
    cell->setRect(nullRect);
    cell->setPadding(columnPadding(), 0, 0, 0);
    cell->layoutContent();
    place(row, column, cell);
}

void VXLegendGraphContent::resetTable()
{
    // Entries leave the table and the children but stay the legend's; every other cell goes.
    std::vector<Cell> cells;
    cells.swap(_cells);
    for (Cell const& cell : cells) {
        if (!cell.node)
            continue;
        setContentByCell(cell.row, cell.column, nullptr);
        auto* entry = dynamic_cast<VXLegendItem*>(cell.node);
        // Entries with a plot survive because the grid still points to them; labels, units and
        // placeholders are made anew by the layout.
        if (!entry || !entry->plot())
            delete cell.node;
    }
}

void VXLegendGraphContent::layoutContent()
{
    // The width the facet offers; the table below takes the size of its cells.
    float const available = rect().width();
    resetTable();

    // The sizes come from the entries' grid itself.
    unsigned int const n = static_cast<unsigned int>(_items.size());
    unsigned int const m = n > 0 ? static_cast<unsigned int>(_items[0].size()) : 0;
    if (n == 0 || m == 0)
        return;

    if (n == 1 && m == 1) {
        if (VXLegendItem* entry = _items[0][0]) {
            // The doubled sign in "%%s" leaves "%s" in the result, the place for the value. Title
            // "Pulse", range "Lap 1" and units "bpm" give "Pulse   Lap 1   %s bpm".
            std::string const format = stringFormat("%s   %s   %%s %s", escaped(_series[0].title).c_str(),
                                                    escaped(_ranges[0].title).c_str(),
                                                    escaped(unitsName(0)).c_str());
            placeEntry(0, 0, entry, format, false);
        }
    } else if (n == 1) {
        placeLabel(0, 0, "series|" + _series[0].tag, _series[0].title);
        for (unsigned int j = 0; j < m; ++j) {
            if (VXLegendItem* entry = _items[0][j])
                placeEntry(0, j + 1, entry, stringFormat("%s  %%s", escaped(_ranges[j].title).c_str()), true);
        }
        placeUnits(0, m + 1, 0);
    } else if (m == 1) {
        // With one range, the series share the row but may differ in units, so each entry carries
        // its own units name in the format and there is no units cell.
        placeLabel(0, 0, "range|" + _ranges[0].tag, _ranges[0].title);
        for (unsigned int i = 0; i < n; ++i) {
            if (VXLegendItem* entry = _items[i][0]) {
                std::string const format = stringFormat("%s  %%s %s", escaped(_series[i].title).c_str(),
                                                        escaped(unitsName(i)).c_str());
                placeEntry(0, i + 1, entry, format, true);
            }
        }
    } else {
        setTextByCell(0, 0, " ");
        // The table made this corner node itself, so it is fetched back and recorded for
        // resetTable to remove.
        _cells.push_back({0, 0, contentForCell(0, 0)});
        for (unsigned int j = 0; j < m; ++j) {
            VXContent* label = placeLabel(0, j + 1, "range|" + _ranges[j].tag, _ranges[j].title);
            label->setPadding(columnPadding(), 0, 0, -2);
            label->layoutContent();
        }
        for (unsigned int i = 0; i < n; ++i) {
            VXContent* label = placeLabel(i + 1, 0, "series|" + _series[i].tag, _series[i].title);
            label->setHorzAlign(HorzAlignRight);
            label->layoutContent();
            for (unsigned int j = 0; j < m; ++j) {
                if (VXLegendItem* entry = _items[i][j])
                    placeEntry(i + 1, j + 1, entry, "%s", true);
            }
            placeUnits(i + 1, m + 1, i);
        }
    }

    onUpdateColors();
    VXTableContent::layoutContent();
    if (n > 1 && m > 1)
        stretchCells();
    else if (n > 1 || m > 1)
        wrapRow(available);
}

void VXLegendGraphContent::wrapRow(float available)
{
    // A one-row legend wider than its facet continues on further rows, its cells in columns, so
    // the chart keeps to its pane instead of growing past it.
    if (!(available > 0) || available >= FLT_MAX || !(rect().width() > available))
        return;
    VXContent* lead = nullptr;
    std::vector<Cell> flow;
    for (Cell const& cell : _cells) {
        if (!cell.node)
            continue;
        if (cell.column == 0)
            lead = cell.node;
        else
            flow.push_back(cell);
    }
    std::stable_sort(flow.begin(), flow.end(), [](Cell const& a, Cell const& b) { return a.column < b.column; });
    if (flow.size() < 2)
        return;
    float const leadWidth = lead ? lead->rect().width() : 0;
    // Gives the total width if the cells fill rows of this many columns, each column as wide as
    // its widest cell. With a label of 20, cells of 40, 60, 50 and 30 and 150 available, four
    // columns need 200 and three need 170, but two need 20 + 50 + 60 = 130 and fit.
    auto const widthWith = [&](size_t columns) {
        std::vector<float> widths(columns, 0);
        for (size_t i = 0; i < flow.size(); ++i)
            widths[i % columns] = std::max(widths[i % columns], flow[i].node->rect().width());
        float total = leadWidth;
        for (float w : widths)
            total += w;
        return total;
    };
    size_t columns = flow.size();
    while (columns > 1 && widthWith(columns) > available)
        --columns;
    if (columns == flow.size())
        return;

    // All cells leave their slots first: a cell's new slot may still hold another one.
    for (Cell const& cell : flow)
        setContentByCell(cell.row, cell.column, nullptr);
    std::vector<Cell> kept;
    for (Cell const& cell : _cells) {
        if (cell.node && cell.column == 0)
            kept.push_back(cell);
    }
    for (size_t i = 0; i < flow.size(); ++i) {
        // With two columns, the fourth cell (i = 3) goes to row 1, column 2, as column 0 is kept
        // for the label.
        Cell moved{static_cast<unsigned int>(i / columns), static_cast<unsigned int>(1 + i % columns), flow[i].node};
        // Clearing its slot took the node out of the children too, so it is added back before it
        // is placed.
        add(moved.node);
        setContentByCell(moved.row, moved.column, moved.node);
        kept.push_back(moved);
    }
    // Later rows keep the leading label's column: an empty slot would take no room.
    unsigned int const rows = static_cast<unsigned int>((flow.size() + columns - 1) / columns);
    for (unsigned int row = 1; lead && row < rows; ++row) {
        setTextByCell(row, 0, "");
        kept.push_back({row, 0, contentForCell(row, 0)});
    }
    // The new positions replace the old ones, since resetTable clears slots by them.
    _cells.swap(kept);
    onUpdateColors();
    VXTableContent::layoutContent();
}

void VXLegendGraphContent::stretchCells()
{
    // Column widths from the positions the table computed; the last column reaches the table's edge.
    unsigned int columns = 0;
    for (Cell const& cell : _cells)
        columns = std::max(columns, cell.column + 1);
    std::vector<float> widths(columns, 0);
    for (unsigned int c = 0; c < columns; ++c) {
        // Starts at 0, 50 and 120 in a table 200 wide give widths of 50, 70 and 80.
        float const start = columnPos(c);
        float const end = c + 1 < columns ? columnPos(c + 1) : rect().width();
        widths[c] = end - start;
    }
    for (Cell const& cell : _cells) {
        if (!cell.node)
            continue;
        float const w = widths[cell.column];
        VXRect r = cell.node->rect();
        // An entry given a width here keeps it in its own layoutContent, so its coloured bar spans
        // the column, less the padding.
        if (w > 0 && r.width() != w) {
            r.setWidth(w);
            cell.node->setRect(r);
            cell.node->layoutContent();
        }
    }
    VXTableContent::layoutContent();
}

/*
 * Lays the table out in two passes. The first sizes each node to its content and gathers column
 * widths, row heights and the largest baseline of each row; the second places the nodes from these
 * figures. Between the two, the right-floating columns get their starting x. At the end the
 * table's rect takes the size of the placed nodes together.
 */
#include "widgets/VXTableContent.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXFont.h"

#include <algorithm>

namespace {

// A node without a font counts as baseline 0.
float baselineOf(VXContent const* node)
{
    VXFont const* font = node->font();
    return font ? font->baseline() : 0.0f;
}

} // namespace

void VXTableContent::layoutContent()
{
    size_t const rows = _cells.size();
    _columnWidths.clear();
    _rowHeights.assign(rows, 0.0f);
    std::vector<float> baselines(rows, 0.0f);

    // Measure.
    for (size_t r = 0; r < rows; ++r) {
        std::vector<VXContent*> const& line = _cells[r];
        if (_columnWidths.size() < line.size())
            _columnWidths.resize(line.size(), 0.0f);
        for (size_t c = 0; c < line.size(); ++c) {
            VXContent* node = line[c];
            if (!node)
                continue;
            node->setRect(VXRect(node->rect().origin(), node->contentRect().size()));
            // A fixed width wins over wider content, which then sticks out of its column.
            float const fixed = c < _fixedWidths.size() ? _fixedWidths[c] : 0.0f;
            if (fixed > 0)
                _columnWidths[c] = fixed;
            else
                _columnWidths[c] = std::max(_columnWidths[c], node->rect().width());
            _rowHeights[r] = std::max(_rowHeights[r], node->rect().height());
            baselines[r] = std::max(baselines[r], baselineOf(node));
        }
    }

    // Column groups: the right-floating group ends flush with the table's edge when it fits.
    auto modeOf = [this](size_t c) { return c < _floatModes.size() ? _floatModes[c] : FloatLeft; };
    float leftSum = 0, rightSum = 0;
    for (size_t c = 0; c < _columnWidths.size(); ++c) {
        if (modeOf(c) == FloatRight)
            rightSum += _columnWidths[c];
        else
            leftSum += _columnWidths[c];
    }
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
    float rightStart = leftSum + 2 * (standard ? standard->averageWidth() : 0.0f);
    float const tableWidth = rect().width();
    // With 200 on the left, a gap of 12 and 80 on the right, a table 400 wide starts the right
    // group at 320; one 250 wide leaves it at 212, ending past the edge.
    if (tableWidth > rightStart + rightSum)
        rightStart = tableWidth - rightSum;

    // Place.
    VXRect united = nullRect;
    float top = 0;
    for (size_t r = 0; r < rows; ++r) {
        std::vector<VXContent*> const& line = _cells[r];
        float left = 0;
        float right = rightStart;
        for (size_t c = 0; c < line.size(); ++c) {
            VXContent* node = line[c];
            if (!node)
                continue;
            float const columnWidth = _columnWidths[c];
            float x;
            if (modeOf(c) == FloatRight) {
                x = right;
                right += columnWidth;
            } else {
                x = left;
                left += columnWidth;
            }
            VXSize const size = node->rect().size();
            // In a column of 100, a node 60 wide moves by 40 for right and by 20 for centre.
            if (node->horzAlign() == HorzAlignRight)
                x += columnWidth - size.width();
            else if (node->horzAlign() == HorzAlignCenter)
                x += (columnWidth - size.width()) / 2;
            // Baselines of 12 and 9 in one row put the second node 3 lower.
            float const y = top + baselines[r] - baselineOf(node);
            node->setRect(VXRect(VXPoint(x, y), size));
            united.unionRect(node->rect());
        }
        top += _rowHeights[r];
    }
    setRect(VXRect(rect().origin(), united.size()));
}

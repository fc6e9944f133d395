/*
 * Writes the text of one report block: tab-separated cells, with escape markers for the heading
 * and for alternating rows. buildReportFacet() drops columns without data, writes the heading and
 * column headers, and hands the rows to one of two methods, chosen by the x values of the first
 * column. buildReportFacetStrings() merges columns by label, and buildReportFacetNumbers() by x
 * value after shifting the ranges to a common start. Both use the row member of each column as its
 * reading position and set it to 0 before they begin.
 */
#include "chartviews/VXChartThread.h"

#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXStringHelpers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "workout/VXRangeItemBase.h"

#include <cfloat>
#include <climits>
#include <map>

namespace {

std::string const kHeading = "\x1BH";
std::string const kAlternate = "\x1B" "A";
std::string const kNormal = "\x1BN";
int const kWrapWidth = 70;

// Row markers alternate A, N, A, ... from the start of each block.
class Markers {
public:
    std::string const& next()
    {
        _alternate = !_alternate;
        return _alternate ? kAlternate : kNormal;
    }

private:
    bool _alternate = false;
};

VXUnits const* unitsOf(std::string const& tag)
{
    return theDocumentHost()->unitsWithTag(tag);
}

std::string seriesTitle(VXDataSeriesConfig const* series)
{
    std::string const title = series ? series->title() : std::string();
    return title.empty() ? translate("Data Series") : title;
}

// A column counts as empty when its smallest number is DBL_MAX, which means that all its numbers
// are, or when its largest string is empty. Zero is data and keeps the column.
bool holdsData(VXVector const& y)
{
    if (y.hasNumbers())
        return y.minV().value(0) != DBL_MAX;
    if (y.hasStrings())
        return !y.maxV().stringValue(0).empty();
    return false;
}

// Callers pass DBL_MAX for a cell that has no single value. A column without a series is formatted
// with rounding 0.
std::string formatY(VXReportColumn const& column, double value)
{
    return unitsOf(column.yUnitsTag)->format(value, column.series ? column.series->rounding() : 0);
}

} // namespace

void VXChartThread::buildReportFacet(VXReportBlock& block)
{
    if (block.columns.empty())
        return;
    // Sameness is judged over all columns, before the empty ones are dropped. Two series of which
    // only one holds data therefore still count as different.
    bool sameSeries = true;
    bool sameRange = true;
    for (VXReportColumn const& column : block.columns) {
        sameSeries = sameSeries && column.series == block.columns.front().series;
        sameRange = sameRange && column.range == block.columns.front().range;
    }
    std::vector<VXReportColumn> kept;
    for (VXReportColumn const& column : block.columns)
        if (holdsData(column.y))
            kept.push_back(column);
    // The text stays empty here, and the graph widget skips blocks without text.
    if (kept.empty())
        return;
    block.columns = kept;
    size_t const n = block.columns.size();
    VXReportColumn const& first = block.columns.front();
    std::string title;
    std::string header;

    // Rows already named by their range, as buildReport() makes them for one value per range, need
    // no range names above the columns.
    bool const namedRows = first.x.length() >= 1 && first.range && first.x.stringValue(0) == first.range->displayName();
    if (!namedRows) {
        // What the columns have in common becomes the title and what differs becomes a header
        // line. Two series over "Lap 1" give the title "Lap 1" and a line with both series titles;
        // a single column gets two header lines and no title.
        if (sameRange && n > 1) {
            title = first.range ? first.range->displayName() : std::string();
        } else {
            for (VXReportColumn const& column : block.columns)
                header += "\t" + (column.range ? column.range->displayName() : std::string());
            header += "\n";
        }
    }
    if (sameSeries && n > 1) {
        title = seriesTitle(first.series);
    } else {
        for (VXReportColumn const& column : block.columns)
            header += "\t" + seriesTitle(column.series);
        header += "\n";
    }
    std::string unitsLine = unitsOf(first.xUnitsTag)->name();
    // Units of x alone do not bring out the units line; at least one y column must have a units
    // name.
    bool anyUnits = false;
    for (VXReportColumn const& column : block.columns) {
        std::string const name = unitsOf(column.yUnitsTag)->name();
        anyUnits = anyUnits || !name.empty();
        unitsLine += "\t" + name;
    }
    if (anyUnits)
        header += unitsLine + "\n";
    if (!title.empty())
        block.text += kHeading + title + "\n\n";
    block.text += header + "\n";
    // From here on the first column decides for the whole block whether rows are matched by text
    // or by number.
    if (first.x.hasStrings())
        buildReportFacetStrings(block);
    else
        buildReportFacetNumbers(block);
}

// Rows are the distinct labels in order of first appearance. With labels A, B in one column and
// only B in another, row A has an empty second cell and row B has both.
void VXChartThread::buildReportFacetStrings(VXReportBlock& block)
{
    std::vector<std::string> labels;
    std::map<std::string, size_t> seen;
    for (VXReportColumn& column : block.columns) {
        column.row = 0;
        for (unsigned int i = 0; i < column.x.length(); ++i) {
            std::string const label = column.x.stringValue(i);
            // emplace() reports true only for a label not met before, which keeps repeated labels
            // out of the list.
            if (seen.emplace(label, labels.size()).second)
                labels.push_back(label);
        }
    }
    Markers markers;
    std::string rows;
    if (labels.empty()) {
        rows += markers.next();
        for (VXReportColumn const& column : block.columns)
            rows += "\t" + formatY(column, column.y.length() == 1 ? column.y.value(column.row) : DBL_MAX);
        rows += "\n";
    }
    for (std::string const& label : labels) {
        rows += markers.next() + label;
        for (VXReportColumn& column : block.columns) {
            // Only the next unread label of a column is compared, and the position moves on only
            // after a match.
            if (column.row < column.x.length() && column.x.stringValue(column.row) == label) {
                rows += "\t" + formatY(column, column.y.value(column.row));
                ++column.row;
            } else {
                rows += "\t";
            }
        }
        rows += "\n";
    }
    // The closing marker ends the alternation, so the next block does not begin in the alternate
    // style.
    block.text += rows + kNormal + "\n\n";
}

void VXChartThread::buildReportFacetNumbers(VXReportBlock& block)
{
    VXUnits const* xUnits = unitsOf(block.columns.front().xUnitsTag);
    // For each range name this finds the smallest first x of its columns. Only element 0 is looked
    // at, so x has to be ascending.
    std::map<std::string, double> starts;
    for (VXReportColumn const& column : block.columns) {
        if (column.x.length() == 0)
            continue;
        std::string const name = column.range ? column.range->displayName() : std::string();
        double const start = column.x.value(0);
        auto it = starts.find(name);
        if (it == starts.end() || start < it->second)
            starts[name] = start;
    }
    // Ranges are lined up on the latest start. If R1 starts at 100 and R2 at 600, R1 is shifted by
    // 500 and R2 by 0, and both begin in row 600; a column of R1 starting at 105 lands at 605,
    // keeping its distance.
    double latest = -DBL_MAX;
    for (auto const& entry : starts)
        latest = std::max(latest, entry.second);
    for (VXReportColumn& column : block.columns) {
        column.row = 0;
        if (column.x.length() != 0)
            column.xOffset = latest - starts[column.range ? column.range->displayName() : std::string()];
    }

    Markers markers;
    std::string rows;
    if (latest == -DBL_MAX) {
        for (int line = 0;; ++line) {
            bool more = false;
            rows += markers.next();
            for (VXReportColumn const& column : block.columns) {
                if (column.y.hasStrings()) {
                    std::string const text = column.y.length() == 1 ? column.y.stringValue(column.row) : "";
                    std::string const piece = extractLine(text, kWrapWidth, line);
                    more = more || !piece.empty();
                    rows += "\t" + piece;
                } else if (line == 0) {
                    rows += "\t" + formatY(column, column.y.length() == 1 ? column.y.value(column.row) : DBL_MAX);
                } else {
                    rows += "\t";
                }
            }
            rows += "\n";
            if (!more)
                break;
        }
    } else {
        double rowValue = latest;
        for (;;) {
            std::string const label = xUnits->format(rowValue, INT_MAX);
            rows += markers.next() + label;
            bool advanced = false;
            // Each column gives a row at most its next unprinted element.
            std::vector<bool> inRow(block.columns.size(), false);
            for (size_t c = 0; c < block.columns.size(); ++c) {
                VXReportColumn const& column = block.columns[c];
                // Elements are matched by their formatted text, so values that differ by less than
                // the format shows share a row.
                inRow[c] = column.row < column.x.length() &&
                           xUnits->format(column.x.value(column.row) + column.xOffset, INT_MAX) == label;
            }
            for (int line = 0;; ++line) {
                bool more = false;
                for (size_t c = 0; c < block.columns.size(); ++c) {
                    VXReportColumn& column = block.columns[c];
                    if (!inRow[c]) {
                        rows += "\t";
                        continue;
                    }
                    if (column.y.hasStrings()) {
                        std::string const text = column.y.stringValue(column.row);
                        rows += "\t" + extractLine(text, kWrapWidth, line);
                        // Looking one line ahead tells whether the text is finished. The position
                        // moves on only then, because later lines need the same element; finished
                        // columns write blanks meanwhile.
                        if (extractLine(text, kWrapWidth, line + 1).empty()) {
                            ++column.row;
                            inRow[c] = false;
                            advanced = true;
                        } else {
                            more = true;
                        }
                    } else {
                        rows += "\t" + formatY(column, column.y.value(column.row));
                        ++column.row;
                        inRow[c] = false;
                        advanced = true;
                    }
                }
                rows += "\n";
                if (!more)
                    break;
            }
            bool remaining = false;
            double next = DBL_MAX;
            // The smallest unprinted x becomes the next row. A column holding 5, 5 therefore gives
            // two rows with the same label.
            for (VXReportColumn const& column : block.columns) {
                if (column.row >= column.x.length())
                    continue;
                remaining = true;
                double const v = column.x.value(column.row) + column.xOffset;
                if (v < next)
                    next = v;
            }
            // A row that consumed nothing would come up again unchanged, so the loop also stops
            // when no column advanced.
            if (!remaining || !advanced)
                break;
            rowValue = next;
        }
    }
    block.text += rows + kNormal + "\n\n";
}

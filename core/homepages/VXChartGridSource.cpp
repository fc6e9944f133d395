/*
 * Collects, filters, orders and serves the charts of one library level for a grid of two columns.
 * fill() lists the level's folder, joins each file with its usage record from the home document,
 * applies the search and sorts. The cell getters then turn row and column into an item through
 * itemForCell(), with a neutral value for a cell that has none. Thumbnail and pack flag are read
 * from the chart document on demand and kept in the item, so they last until clear() or the next
 * fill().
 */
#include "homepages/VXChartGridSource.h"

#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXFileList.h"
#include "runtime/VXStringHelpers.h"
#include "widgets/VXImage.h"

#include <algorithm>

namespace {

// Ordered like std::string::compare: negative, zero or positive. The sorts use the sign, prev()
// and next() the zero.
int comparePaths(std::string const& a, std::string const& b)
{
    VXDocumentHost* app = theDocumentHost();
    return app ? app->comparePaths(a, b) : a.compare(b);
}

} // namespace

// Highest count first. std::sort is not stable, so the comparison by name is what keeps charts
// with equal counts in a repeatable order.
bool SortByMostUsed(VXChartLibraryItemEx const& a, VXChartLibraryItemEx& b)
{
    if (a.useCount() != b.useCount())
        return a.useCount() > b.useCount();
    return comparePaths(a.chartName, b.chartName) < 0;
}

bool SortByRecentUsed(VXChartLibraryItemEx const& a, VXChartLibraryItemEx& b)
{
    if (!(a.lastUsed() == b.lastUsed()))
        return a.lastUsed() > b.lastUsed();
    return comparePaths(a.chartName, b.chartName) < 0;
}

bool SortByAlpha(VXChartLibraryItemEx const& a, VXChartLibraryItemEx& b)
{
    return comparePaths(a.chartName, b.chartName) < 0;
}

VXChartGridSource::VXChartGridSource(std::string const& level_) : level(level_) {}

VXChartGridSource::~VXChartGridSource() = default;

unsigned int VXChartGridSource::rowCount()
{
    // Rounded up: five charts give (5 + 1) / 2 = 3 rows, the last with an empty right cell.
    return static_cast<unsigned int>((items.size() + 1) / 2);
}

void VXChartGridSource::clear()
{
    items.clear();
}

void VXChartGridSource::add(std::string const& name, VXChartLibraryItemEx const& item)
{
    items.push_back(item);
    // An item built from a usage record has no chartName yet; it is set here on the stored copy.
    items.back().chartName = name;
}

void VXChartGridSource::sort(std::string& order)
{
    bool (*compare)(VXChartLibraryItemEx const&, VXChartLibraryItemEx&) = nullptr;
    if (order == "mostused")
        compare = SortByMostUsed;
    else if (order == "recentused")
        compare = SortByRecentUsed;
    else if (order == "alpha")
        compare = SortByAlpha;
    if (!compare)
        return;
    // Items have no move operations, so moving them about clones any loaded thumbnail. fill()
    // sorts before thumbnails are loaded, which keeps this cheap.
    std::sort(items.begin(), items.end(),
              [compare](VXChartLibraryItemEx const& a, VXChartLibraryItemEx const& b) {
                  // The cast only fits the comparators' signature; none of the three changes its
                  // second argument.
                  return compare(a, const_cast<VXChartLibraryItemEx&>(b));
              });
}

void VXChartGridSource::fill(std::string const& search, std::string order)
{
    // Cleared before the home document is looked up, so without one the grid is empty and shows no
    // charts of an earlier search.
    clear();
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    std::string const folder = home->chartLibraryDirectory(level);
    VXFileList listing;
    if (!folder.empty() && app->contentsOfDirectory(folder, VXChartDocument::defaultExtension(), 0, 1, listing)) {
        std::vector<std::string> words;
        if (!search.empty())
            splitString(search, ' ', words);
        for (VXFileAttributes const& file : listing) {
            VXChartLibraryItem const& record = home->chartLibraryCache(level, file.path());
            std::string const title = app->removePathExtension(file.path());
            // No search words, no filter. For "power curve", a chart titled "Power Zones" fails
            // the title test, as "curve" is missing, but still passes if "power" or "curve" is
            // among its tags.
            bool passes = words.empty();
            if (!passes) {
                bool all = true;
                for (std::string const& word : words) {
                    if (word.empty() || app->findNoCase(title, word) < 0)
                        all = false;
                    if (record.tags().count(word)) {
                        passes = true;
                        break;
                    }
                }
                passes = passes || all;
            }
            if (passes)
                add(file.path(), VXChartLibraryItemEx(record));
        }
    }
    sort(order);
}

VXChartLibraryItemEx* VXChartGridSource::itemForCell(unsigned int row, std::string const& column)
{
    // Row 2 gives index 4, or 5 for "col1"; any other column name counts as the left one. Past the
    // end the result is null, as for the right cell of the last row when the number of charts is
    // odd.
    size_t const index = 2 * static_cast<size_t>(row) + (column == "col1" ? 1 : 0);
    return index < items.size() ? &items[index] : nullptr;
}

// An empty title is how the grid widget recognises a cell without a chart.
std::string VXChartGridSource::titleForCell(unsigned int row, std::string const& column)
{
    VXChartLibraryItemEx* item = itemForCell(row, column);
    VXDocumentHost* app = theDocumentHost();
    return item && app ? app->removePathExtension(item->chartName) : std::string();
}

std::string VXChartGridSource::tagForCell(unsigned int row, std::string const& column)
{
    VXChartLibraryItemEx* item = itemForCell(row, column);
    return item ? item->chartName : std::string();
}

VXDateTime VXChartGridSource::lastUsedForCell(unsigned int row, std::string const& column)
{
    VXChartLibraryItemEx* item = itemForCell(row, column);
    return item ? item->lastUsed() : nullDateTime;
}

unsigned int VXChartGridSource::rankingForCell(unsigned int row, std::string const& column)
{
    VXChartLibraryItemEx* item = itemForCell(row, column);
    return item ? item->useCount() : 0;
}

// Opens the chart document just long enough to read its pack state and picture. More than one
// linked chart makes a pack.
void VXChartGridSource::loadThumbnail(VXChartLibraryItemEx& item)
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!home)
        return;
    std::string error;
    VXDocumentBase* document = app->safeOpenDocument(app->appendToPath(home->chartLibraryDirectory(level), item.chartName), error);
    if (auto* chart = dynamic_cast<VXChartDocument*>(document)) {
        if (VXPanelConfig* config = chart->config()) {
            item.isPack = config->countLinkedCharts() > 1;
            // Cloned, because the item deletes its thumbnail itself and keeps it after the
            // document is closed.
            if (VXImage* thumbnail = config->thumbnail())
                item.thumbnail = thumbnail->clone();
        }
    }
    // Outside the cast, so that a document of another type is closed too.
    if (document)
        document->safeCloseDocument();
}

VXImage* VXChartGridSource::thumbnailForCell(unsigned int row, std::string const& column)
{
    VXChartLibraryItemEx* item = itemForCell(row, column);
    if (!item)
        return nullptr;
    // A loaded thumbnail is reused, which spares later redraws from opening the document again.
    if (!item->thumbnail)
        loadThumbnail(*item);
    return item->thumbnail;
}

bool VXChartGridSource::isPackForCell(unsigned int row, std::string const& column)
{
    VXChartLibraryItemEx* item = itemForCell(row, column);
    if (!item)
        return false;
    // Called for its side effect: isPack is set only while the thumbnail loads, and is false until
    // then.
    thumbnailForCell(row, column);
    return item->isPack;
}

// The neighbour in the present sort order. Empty if the name is first in the list or not in it;
// next() does the same at the other end.
std::string VXChartGridSource::prev(std::string const& name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (comparePaths(items[i].chartName, name) == 0)
            return i > 0 ? items[i - 1].chartName : std::string();
    return std::string();
}

std::string VXChartGridSource::next(std::string const& name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (comparePaths(items[i].chartName, name) == 0)
            return i + 1 < items.size() ? items[i + 1].chartName : std::string();
    return std::string();
}

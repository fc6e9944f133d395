/*
 * Fills a grid with one prepared card for each cached athlete that passes the filter. The
 * updateList overload with arguments stores the document, filter and pinned tags; the one without
 * rebuilds from them, copying each cache entry into a row, drawing its card through buildCard,
 * then sorting and restoring the selection. The cache lock is held from the first entry read until
 * the grid is updated. The widget owns its rows and frees them in its destructor.
 */
#include "explorer/VXAthleteListWidget.h"

#include "explorer/VXAthleteListItem.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXLock.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"
#include "widgets/VXTableContent.h"

#include <algorithm>

namespace {

VXFont const* styleFont(std::string const& style)
{
    return theDocumentHost()->font(style);
}

// A variable without units shows as two dashes, so a card can be built for it all the same.
std::string formatIn(VXHomeDocument* home, std::string const& variable, double value, bool withUnits)
{
    VXUnits const* units = home->unitsForVariable(variable);
    if (!units)
        return "--";
    return withUnits ? units->formatWithUnits(value, 0x7FFFFFFF) : units->format(value, 0x7FFFFFFF);
}

VXColor complianceColour(std::string const& compliance)
{
    VXDocumentHost* app = theDocumentHost();
    if (compliance == xCOMPLIANCEGOOD)
        return app->color(VXPlatform::ColorGood);
    if (compliance == xCOMPLIANCEWARN)
        return app->color(VXPlatform::ColorWarning);
    if (compliance == xCOMPLIANCEALERT)
        return app->color(VXPlatform::ColorAlert);
    // A compliance value not listed above gets no visible colour.
    return colorClear;
}

} // namespace

VXAthleteListWidget::VXAthleteListWidget(VXCustomWidget* parent) : VXExplorerItemList(parent, false)
{
    setTag("athletelist");
    setEmptyMessage(translate("There are no athletes. Click the + button below to add a new athlete."));
    setHeaderVisible(false);
    addColumn("column", ColumnTypeCustom, ColumnAlignLeft, "Athlete", 20);
    enableButton(xGRIDADDBUTTON, true);
    // Nothing can be deleted while the list is empty; updateList enables the button once there are
    // rows.
    enableButton(xGRIDDELETEBUTTON, false);
}

VXAthleteListWidget::~VXAthleteListWidget()
{
    for (VXAthleteListItem* item : _items)
        delete item;
    // Leaves no dangling pointers behind for the rest of the destruction.
    _items.clear();
}

void VXAthleteListWidget::updateList(VXHomeDocument* home, std::string const& filter, VXTagSet const& pinned)
{
    _document = home;
    _filterText = filter;
    _pinnedTags = pinned;
    updateList();
}

// A pinned athlete passes whatever the filter says. Otherwise the filter may occur anywhere in the
// name, but must equal a whole tag, both without regard to case: "mast" finds a name containing
// it, but not the tag "Masters".
bool VXAthleteListWidget::athleteMatchesFilter(VXAthleteCacheItem const* athlete) const
{
    if (_pinnedTags.count(athlete->relativePath()))
        return true;
    if (_filterText.empty())
        return true;
    if (utf8CompareNoCase(_filterText, "All Athletes") == 0)
        return true;
    if (theDocumentHost()->findNoCase(athlete->formattedName(), _filterText) >= 0)
        return true;
    for (auto it = athlete->beginTag(); it != athlete->endTag(); ++it) {
        if (utf8CompareNoCase(*it, _filterText) == 0)
            return true;
    }
    return false;
}

void VXAthleteListWidget::clear()
{
    // Without a document updateList returns at once, so the list stays empty until a new one is
    // supplied.
    _document = nullptr;
    _filterText.clear();
    clearList();
}

void VXAthleteListWidget::updateList()
{
    if (holdUpdate() || !_document)
        return;
    VXDocumentHost* app = theDocumentHost();
    VXFont const* standard = app->font(100, false, false, false);
    // Leaves five average characters of the widget's width free beside the card.
    float const width = exteriorRect().width() - 5 * standard->averageWidth();

    // The selection is kept as tags, because the row objects are about to be replaced. It must be
    // taken before clearList.
    VXTagSet saved;
    beginRebuild(saved);
    clearList();
    // buildCard raises this to the tallest card so far; the grid then uses it as the one height
    // for its rows.
    float height = 0;
    {
        // Cards are built straight from the cache entries, so the lock must span the whole loop.
        // The rows keep copies of what they need.
        VXLock lock("athlete cache", _document->athleteCacheMutex());
        for (auto it = _document->beginAthlete(); it != _document->endAthlete(); ++it) {
            VXAthleteCacheItem const* athlete = *it;
            if (!athleteMatchesFilter(athlete))
                continue;
            auto* item = new VXAthleteListItem;
            item->setTag(athlete->relativePath());
            item->relativePath = athlete->relativePath();
            item->lastName = athlete->lastName();
            item->firstName = athlete->firstName();
            item->unreadCount = athlete->countUnreadFiles();
            item->compliance = athlete->compliance();
            item->viewed = athlete->documentViewed();
            buildCard(item, athlete, width, height);
            _items.push_back(item);
        }
        // The rows must be in their final order before the grid is redrawn and the selection is
        // restored.
        std::sort(_items.begin(), _items.end(), sortAthletesByNameAscending);
        // The native grid may not exist; the rows are built regardless.
        if (VXNativeGridWidget* peer = nativeWidget()) {
            peer->setRowCount(static_cast<unsigned int>(_items.size()));
            if (peer->rowCount() != 0)
                peer->setRowHeight(height);
            peer->redraw();
        }
        if (!saved.empty())
            selectByTags(saved);
        endRebuild();
        enableButton(xGRIDADDBUTTON, true);
        enableButton(xGRIDDELETEBUTTON, rowCount() != 0);
    }
}

// Stacks three tables from the top down: name, training load and peak powers. The names, unread
// count, viewed flag and compliance of the item must be set before the call. height is read as
// well as written: it only grows.
void VXAthleteListWidget::buildCard(VXAthleteListItem* item, VXAthleteCacheItem const* athlete, float width,
                                    float& height)
{
    VXDocumentHost* app = theDocumentHost();
    VXFont const* standard = app->font(100, false, false, false);
    VXFont const* base = styleFont(fDEFAULT);
    VXFont const* h1 = styleFont(fH1);
    VXFont const* h2 = styleFont(fH2);
    VXFont const* h3 = styleFont(fH3);
    VXFont const* h4 = styleFont(fH4);
    // The margins follow the default font: a line height of 16 and an average width of 7 put the
    // first table at x 14, y 8.
    float const y0 = roundToFloat(base->lineHeight() / 2, 0);
    float const x0 = roundToFloat(2 * base->averageWidth(), 0);
    VXPoint p(x0, y0);

    // p is both the start of the table and the place where the next position is stored, so the
    // order of the calls is the order on the card.
    auto place = [&p](VXTableContent* table, float gap) { placeTable(table, p, gap, p); };

    // Name and phenotype.
    auto* name = new VXTableContent(&item->content);
    name->setRect(VXRect(0, 0, width, 0));
    name->setTextByCell(0, 0, item->formattedName());
    name->setTextByCell(0, 1, formatIn(_document, vPHENOTYPE, athlete->phenotype(), false));
    name->setPadding(0, 0, 0, 0);
    // Unread files stand out only until the athlete's document has been viewed.
    bool const unread = item->unreadCount != 0 && !item->viewed;
    name->setHighlightByCol(0, unread);
    name->setFontByCell(0, 0, unread ? h2 : h1);
    name->setFontByCol(1, h1);
    name->setFloatByCol(1, VXTableContent::FloatRight);
    place(name, 2);

    // Training load.
    auto* load = new VXTableContent(&item->content);
    load->setRect(VXRect(0, 0, width, 0));
    load->setTextByCell(0, 0, formatIn(_document, vTL, athlete->ctl(), false));
    load->setTextByCell(0, 1, "CTL");
    load->setTextByCell(0, 2, formatIn(_document, vTL, athlete->atl(), false));
    load->setTextByCell(0, 3, "ATL");
    load->setTextByCell(0, 4, formatIn(_document, vTL, athlete->tsb(), false));
    load->setTextByCell(0, 5, "TSB");
    load->setTextByCell(0, 6, formatIn(_document, vRAMP, athlete->ramp(), false));
    load->setTextByCell(0, 7, "RAMP");
    load->setPadding(0, 0, 0, 0);
    float const a4 = h4->averageWidth();
    // Odd columns hold labels and sit close to their value; even ones start a new pair after a
    // wide gap. With an average width of 8 the paddings are 1 and 12.
    for (unsigned int c = 1; c < 8; ++c)
        load->setPaddingByCol(c, (c % 2 ? 0.125f : 1.5f) * a4, 0, 0, 0);
    for (unsigned int c = 0; c < 8; ++c)
        load->setFontByCol(c, c % 2 ? h3 : h4);
    place(load, 6);

    // Peak powers.
    auto* peaks = new VXTableContent(&item->content);
    peaks->setRect(VXRect(0, 0, width, 0));
    peaks->setTextByCell(0, 0, "5s");
    peaks->setTextByCell(0, 1, formatIn(_document, kPOWER, athlete->meanMax5(), true));
    peaks->setTextByCell(0, 2, "5m");
    peaks->setTextByCell(0, 3, formatIn(_document, kPOWER, athlete->meanMax300(), true));
    peaks->setTextByCell(0, 4, "60m");
    peaks->setTextByCell(0, 5, formatIn(_document, kPOWER, athlete->meanMax3600(), true));
    peaks->setTextByCell(1, 0, "1m");
    peaks->setTextByCell(1, 1, formatIn(_document, kPOWER, athlete->meanMax60(), true));
    peaks->setTextByCell(1, 2, "20m");
    peaks->setTextByCell(1, 3, formatIn(_document, vSFTP, athlete->meanMax1200(), true));
    peaks->setTextByCell(1, 4, "60m NP");
    peaks->setTextByCell(1, 5, formatIn(_document, vSFTP, athlete->meanMax3600NP(), true));
    peaks->setPadding(0, 0, 0, 0);
    float const a3 = h3->averageWidth();
    float const a = 0.75f * a3;
    // The wide gap before the second and third pair, which also has to hold the divider line.
    float const b = 3 * a3;
    peaks->setPaddingByCol(0, 0, -3, 0, 2);
    for (unsigned int c : {1u, 3u, 5u})
        peaks->setPaddingByCol(c, a, -3, 0, 0);
    for (unsigned int c : {2u, 4u})
        peaks->setPaddingByCol(c, b, -3, 0, 2);
    for (unsigned int c : {0u, 2u, 4u})
        peaks->setHorzAlignByCol(c, HorzAlignRight);
    peaks->setFont(h3);
    place(peaks, 0);
    // Read after placing, because the table was created with height 0 and the dividers need its
    // real height.
    VXRect const table = peaks->rect();
    for (unsigned int c : {2u, 4u}) {
        auto* divider = new VXContent(peaks);
        // Half the padding puts the line in the middle of the gap: with an average width of 8, b
        // is 24 and the line is 12 into the column.
        divider->setRect(VXRect(peaks->columnPos(c) + b / 2, 0, 1, table.height()));
        divider->setBackgroundColor(app->color(VXPlatform::ColorLine), false);
    }
    // Ends the card half a line below the last table, in place of the position that placing it
    // left in p.
    p.setY(table.y() + table.height() + standard->lineHeight() / 2);

    VXRect const bounds = item->content.contentRect();
    item->content.setRect(VXRect(0, 0, bounds.width(), p.y()));
    height = std::max(height, p.y());

    // The stripe starts at x 0, in the left margin beside the tables. xCOMPLIANCENONE gets none.
    if (item->compliance != xCOMPLIANCENONE) {
        auto* stripe = new VXContent(&item->content);
        stripe->setRect(VXRect(0, y0, 0.5f * standard->averageWidth(), height - 2 * y0));
        stripe->setBackgroundColor(complianceColour(item->compliance), false);
    }
}

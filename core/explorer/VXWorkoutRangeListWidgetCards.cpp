/*
 * Builds the card of one workout range: a name line with a headline value, a line of totals, and a
 * block of averages and maxima. The sport decides which values go in each part, and the block also
 * depends on which values are available. A point moves down as each table is placed, and where it
 * ends is the height that the list compares between cards. Paces are worked out here from
 * duration, distance and top speed, since the row holds no pace of its own.
 */
#include "explorer/VXWorkoutRangeListWidget.h"

#include "explorer/VXWorkoutRangeListItem.h"
#include "home/VXHomeDocument.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"
#include "widgets/VXTableContent.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr int ownRounding = 0x7FFFFFFF;

bool available(double value)
{
    // The pace functions already turn NaN operands into DBL_MAX, so for a pace this one test is
    // enough.
    return value != DBL_MAX;
}

std::string withUnits(std::string const& name, double value)
{
    return VXExplorerListWidget::formatMetricWithUnits(name, value, ownRounding);
}

std::string strokes(double value)
{
    // Rowing shows its cadence in this unit instead of the one of the cadence channel. If the unit
    // cannot be found, the text is "--".
    VXUnits const* units = theDocumentHost()->unitsWithTag(uSPM);
    return units ? units->scaleAndFormatWithUnits(value, ownRounding) : std::string("--");
}

} // namespace

float VXWorkoutRangeListWidget::buildCard(VXWorkoutRangeListItem* item, float width)
{
    VXDocumentHost* app = theDocumentHost();
    VXFont const* base = app->font(fDEFAULT);
    VXFont const* h2 = app->font(fH2);
    VXFont const* h3 = app->font(fH3);
    VXFont const* h4 = app->font(fH4);
    std::string const& sport = subsportToSport(item->sportType);
    bool const bike = sport == xBIKE;
    bool const run = sport == xRUN;
    bool const row = sport == xROW;
    bool const swim = sport == xSWIM;
    // Both paces are in minutes per kilometre. The fastest one comes from the top speed: 15
    // kilometres per hour give 4.
    double const pace = averagePace(item->recordingDuration, item->distance);
    double const fastestPace = paceAtSpeed(item->speedMaximum);

    VXPoint point(roundToFloat(1.5f * base->averageWidth(), 0), roundToFloat(base->lineHeight() / 2, 0));
    // The same point is both the place for the table and the result, so each table starts where
    // the last one ended.
    auto place = [&point](VXTableContent* table, float below) { placeTable(table, point, below, point); };

    // Name and headline value.
    auto* name = new VXTableContent(&item->content);
    name->setRect(VXRect(0, 0, width, 0));
    name->setTextByCell(0, 0, item->displayName);
    // A range over the whole workout that has no start gets its name but no headline value.
    bool const timeless = item->tag() == rALL && item->start == DBL_MAX;
    if (!timeless) {
        // Swims and other sports have no headline either, and their cell stays unset.
        if (bike)
            name->setTextByCell(0, 1, withUnits(kPOWER, item->powerAverage));
        else if (run)
            name->setTextByCell(0, 1, withUnits(kRUNPACE, pace));
        else if (row)
            name->setTextByCell(0, 1, withUnits(kROWPACE, pace));
    }
    name->setPadding(0, 0, 0, 0);
    name->setFloatByCol(1, VXTableContent::FloatRight);
    name->setFontByCol(0, h2);
    name->setFontByCol(1, h3);
    place(name, 2);

    // Duration, distance and NP or NGP.
    float const g = 1.5f * h4->averageWidth();
    // The wide gap sets the groups apart; the narrow one separates label, number and unit within
    // the NP or NGP group.
    float const h = 0.5f * h4->averageWidth();
    auto* duration = new VXTableContent(&item->content);
    duration->setTextByCell(0, 0, formatMetricWithUnits(vRECORDINGDURATION, item->recordingDuration, -2));
    if (!swim) {
        duration->setTextByCell(0, 1, formatMetric(vDISTANCE, item->distance, -1));
        duration->setTextByCell(0, 2, unitName(vDISTANCE));
    } else if (available(item->distance) && std::fabs(item->distance) > 1e-9) {
        // A swim distance is shown in whole metres, so 1.5 kilometres become 1500. The cells stay
        // unset when the distance is missing or practically 0, or when the home document or the
        // unit is not there.
        VXHomeDocument* home = app->homeDocument();
        if (VXUnits const* metres = home ? home->unitsWithTag(uMETERS) : nullptr) {
            duration->setTextByCell(0, 1, metres->scaleAndFormat(item->distance * 1000, 0));
            duration->setTextByCell(0, 2, metres->name());
        }
    }
    if (bike) {
        duration->setTextByCell(0, 3, "NP");
        duration->setTextByCell(0, 4, formatMetric(vNP, item->np, ownRounding));
        duration->setTextByCell(0, 5, unitName(vNP));
    } else if (run) {
        duration->setTextByCell(0, 3, "NGP");
        duration->setTextByCell(0, 4, formatMetric(vNGP, item->ngp, ownRounding));
        duration->setTextByCell(0, 5, unitName(vNGP));
    }
    duration->setPadding(0, 0, 0, 0);
    VXFont const* fonts[] = {h4, h4, h3, h4, h4, h3};
    // Fonts are set for all six columns, whether or not the sport has filled the last three.
    for (unsigned int c = 0; c < 6; ++c)
        duration->setFontByCol(c, fonts[c]);
    duration->setPaddingByCol(1, g, 0, 0, 0);
    duration->setPaddingByCol(3, g, 0, 0, 0);
    duration->setPaddingByCol(4, h, 0, 0, 0);
    duration->setPaddingByCol(5, h, 0, 0, 0);
    place(duration, 3);

    // Averages and maxima.
    auto* block = new VXTableContent(&item->content);
    auto fill = [block](std::string const& avg1, std::string const& avg2, std::string const& avg3,
                        std::string const& max1, std::string const& max2, std::string const& max3) {
        block->setTextByCell(0, 0, "Avg");
        block->setTextByCell(1, 0, "Max");
        // Pointers avoid copying the texts. They stay valid because the temporaries passed to fill
        // live until the call ends.
        std::string const* cells[2][3] = {{&avg1, &avg2, &avg3}, {&max1, &max2, &max3}};
        for (unsigned int r = 0; r < 2; ++r) {
            for (unsigned int c = 0; c < 3; ++c) {
                // An empty text leaves its cell unset.
                if (!cells[r][c]->empty())
                    block->setTextByCell(r, c + 1, *cells[r][c]);
            }
        }
    };
    std::string const none;
    // The order of these cases matters. Power comes first, so a run with both power values shows
    // power here and has its pace only in the headline, while a ride takes this case even without
    // power.
    if (bike || (available(item->powerAverage) && available(item->powerMaximum))) {
        fill(withUnits(kPOWER, item->powerAverage), withUnits(kHEARTRATE, item->heartRateAverage),
             withUnits(kCADENCE, item->cadenceAverage), withUnits(kPOWER, item->powerMaximum),
             withUnits(kHEARTRATE, item->heartRateMaximum), withUnits(kCADENCE, item->cadenceMaximum));
    } else if (run) {
        // The third column is left empty. The row for maxima holds the fastest pace, which is the
        // smaller number.
        fill(withUnits(kRUNPACE, pace), withUnits(kHEARTRATE, item->heartRateAverage), none,
             withUnits(kRUNPACE, fastestPace), withUnits(kHEARTRATE, item->heartRateMaximum), none);
    } else if (row) {
        fill(withUnits(kROWPACE, pace), withUnits(kHEARTRATE, item->heartRateAverage), strokes(item->cadenceAverage),
             withUnits(kROWPACE, fastestPace), withUnits(kHEARTRATE, item->heartRateMaximum),
             strokes(item->cadenceMaximum));
    } else if (swim) {
        // A swim reads as a pace per 100 m, the units of its pace channel and its threshold.
        double const fastest = available(fastestPace) ? fastestPace / 10 : fastestPace;
        // A pace of 20 minutes per kilometre becomes 2 per 100 metres. The missing mark must not
        // be divided, or it would no longer equal DBL_MAX and would pass for a real pace.
        fill(withUnits(kSWIMPACE, available(pace) ? pace / 10 : pace), withUnits(kHEARTRATE, item->heartRateAverage),
             none, withUnits(kSWIMPACE, fastest), withUnits(kHEARTRATE, item->heartRateMaximum), none);
    } else if (available(item->speedAverage) && available(item->speedMaximum)) {
        // Other sports show speed, but only when both the average and the maximum are there;
        // otherwise heart rate is tried alone.
        fill(withUnits(kSPEED, item->speedAverage), withUnits(kHEARTRATE, item->heartRateAverage), none,
             withUnits(kSPEED, item->speedMaximum), withUnits(kHEARTRATE, item->heartRateMaximum), none);
    } else if (available(item->heartRateAverage) && available(item->heartRateMaximum)) {
        // The first text is empty so that heart rate stays in the same column as in the other
        // cases.
        fill(none, withUnits(kHEARTRATE, item->heartRateAverage), none, none,
             withUnits(kHEARTRATE, item->heartRateMaximum), none);
    }
    block->setPadding(0, 0, 0, 0);
    float const a = 1.5f * 0.75f * h3->averageWidth();
    // When no case applied, the block has no rows and the column settings are skipped, but the
    // block is still placed and adds its space below.
    if (block->countOfRows() > 0) {
        block->setHorzAlignByCol(0, HorzAlignRight);
        for (unsigned int c = 1; c < 4; ++c)
            block->setPaddingByCol(c, a, 0, 0, 0);
    }
    block->setFont(h3);
    place(block, base->lineHeight() / 2);

    VXRect const bounds = item->content.contentRect();
    // The height is taken from the point and so includes the space under the last block.
    item->content.setRect(VXRect(0, 0, bounds.width(), point.y()));
    return point.y();
}

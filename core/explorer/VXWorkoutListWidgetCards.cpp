/*
 * Builds the card that shows one workout in the list, and the two things the list needs around it.
 * buildCard stacks the pieces from top to bottom in the item's content, with a pen that holds the
 * next free position, and the final pen height is the height of the card. addComplianceBar works
 * apart from it because the bar is sized from a height passed in by the caller. cardShape sums up
 * what makes one card taller than another, so it has to follow each change to the fonts, cells or
 * title handling in buildCard.
 */
#include "explorer/VXWorkoutListWidget.h"

#include "athlete/VXWorkoutCacheItem.h"
#include "explorer/VXWorkoutListItem.h"
#include "runtime/VXPlatform.h"
#include "vocabulary/VXChannelHelpers.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXFont.h"
#include "widgets/VXImageContent.h"
#include "widgets/VXTableCellContent.h"
#include "widgets/VXTableContent.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr int ownRounding = 0x7FFFFFFF;

bool available(double value)
{
    // DBL_MAX marks a missing value, and NaN is the one value that is not equal to itself, so both
    // fail here; 0 passes.
    return value != DBL_MAX && value == value;
}

} // namespace

// Each call makes a new set of pieces for item->content. The method is const for the list only:
// the item's content, its size and its laidOut flag all change.
float VXWorkoutListWidget::buildCard(VXWorkoutListItem* item, VXWorkoutCacheItem const* workout, float width) const
{
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app->font(100, false, false, false);
    VXFont const* base = app->font(fDEFAULT);
    VXFont const* h1 = app->font(fH1);
    VXFont const* h2 = app->font(fH2);
    VXFont const* h3 = app->font(fH3);
    VXFont const* h4 = app->font(fH4);
    VXFont const* h5 = app->font(fH5);
    float const halfLine = roundToFloat(base->lineHeight() / 2, 0);
    VXPoint pen(roundToFloat(2 * base->averageWidth(), 0), halfLine);
    float const gap = 1.5f * h4->averageWidth();
    // The icon is as tall as an h4 line, a gap of 2 and an h3 line: with line heights of 18 and 16
    // it is 36 square.
    float const iconSize = roundToFloat(h4->lineHeight() + 2 + h3->lineHeight(), 0);

    // The position comes in as a copy, so a caller can pass the pen itself while placeTable moves
    // that same pen below the table.
    auto place = [&pen](VXTableContent* table, VXPoint at, float below) { placeTable(table, at, below, pen); };

    // Date, and the intensity of a ride or a run.
    auto* first = new VXTableContent(&item->content);
    // The first line gets the full card width, which gives the columns floated right an edge to go
    // to.
    first->setRect(VXRect(0, 0, width, 0));
    std::string const date = item->dateTime.date().displayDateLong();
    if (workout->isPlanned()) {
        first->setTextByCell(0, 0, stringFormat("Planned for %s", date.c_str()));
    } else {
        first->setTextByCell(0, 0, date);
        // The workout holds a sub-sport, so it is mapped to its sport before the test. cardShape
        // repeats this test, and the two must stay the same.
        std::string const& sport = subsportToSport(workout->sportType());
        if (sport == xBIKE || sport == xRUN) {
            first->setTextByCell(0, 1, formatMetric(vIF, workout->valueForVariable(vIF), -2));
            first->setTextByCell(0, 2, "IF");
        }
    }
    // An unopened workout is highlighted across all three columns, also where a cell has no text,
    // and its date takes another font. That font can change the height of the line, so cardShape
    // records the same flag.
    bool const unopened = !workout->documentViewed();
    for (unsigned int c = 0; c < 3; ++c)
        first->setHighlightByCell(0, c, unopened);
    first->setFontByCol(0, unopened ? h2 : h1);
    first->setFontByCol(1, h1);
    first->setFontByCol(2, h3);
    first->setPadding(0, 0, 0, 0);
    first->setFloatByCol(1, VXTableContent::FloatRight);
    first->setFloatByCol(2, VXTableContent::FloatRight);
    place(first, pen, 5);

    // Sport icon.
    auto* icon = new VXImageContent(&item->content);
    // The list owns the icon and can hand the same one to many cards, so the content must not
    // delete it.
    icon->setImageNoOwnership(iconForSportType(workout->sportType()));
    // The pen is not moved here, so the next two lines are placed beside the icon and not below
    // it.
    icon->setRect(VXRect(pen.x(), pen.y(), iconSize, iconSize));

    // Duration, distance and stress: recorded, else planned.
    auto* second = new VXTableContent(&item->content);
    double const duration = workout->valueForVariable(vRECORDINGDURATION);
    double const distance = workout->valueForVariable(vDISTANCE);
    double const tss = workout->valueForVariable(vTSS);
    // One recorded value is enough to choose the recorded line. With a duration of 3600 and no
    // distance, the distance cell still formats the missing value; the planned distance does not
    // fill in for it.
    if (available(duration) || available(distance) || available(tss)) {
        second->setTextByCell(0, 0, formatMetric(vRECORDINGDURATION, duration, ownRounding));
        second->setTextByCell(0, 1, formatMetric(vDISTANCE, distance, -1));
        second->setTextByCell(0, 2, unitName(vDISTANCE));
        second->setTextByCell(0, 3, formatMetric(vTSS, tss, ownRounding));
        second->setTextByCell(0, 4, unitName(vTSS));
    } else {
        // Planned values go through the formatting of the recorded variables, while the unit names
        // are those of the planned ones.
        second->setTextByCell(0, 0,
                              formatMetric(vRECORDINGDURATION, workout->valueForVariable(vPLANNEDDURATION), ownRounding));
        second->setTextByCell(0, 1, formatMetric(vDISTANCE, workout->valueForVariable(vPLANNEDDISTANCE), ownRounding));
        second->setTextByCell(0, 2, unitName(vPLANNEDDISTANCE));
        second->setTextByCell(0, 3, formatMetric(vTSS, workout->valueForVariable(vPLANNEDTSS), ownRounding));
        second->setTextByCell(0, 4, unitName(vPLANNEDTSS));
    }
    // Numbers take h4 and their units the h3 font.
    VXFont const* secondFonts[] = {h4, h4, h3, h4, h3};
    for (unsigned int c = 0; c < 5; ++c)
        second->setFontByCol(c, secondFonts[c]);
    second->setPadding(0, 0, 0, 0);
    // Only columns 1 and 3 get a left gap, so each unit stays close to its number and the three
    // quantities stand apart.
    second->setPaddingByCol(1, gap, 0, 0, 0);
    second->setPaddingByCol(3, gap, 0, 0, 0);
    float const textX = pen.x() + iconSize + base->averageWidth();
    place(second, VXPoint(textX, pen.y()), 2);

    // Title.
    auto* title = new VXTableCellContent(&item->content);
    title->setFont(base);
    title->setText(workout->workoutTitle(), 0);
    // The size of the title is not known yet, so it is first placed with no size, measured, and
    // then given the measured width and height.
    title->setRect(VXRect(textX, pen.y(), 0, 0));
    VXRect const measured = title->contentRect();
    title->setRect(VXRect(textX, pen.y(), measured.width(), measured.height()));
    title->setPadding(0, 2, 0, 0);
    title->setFont(h5);
    title->onUpdateColors();
    // The title is not a table and does not go through placeTable, so the pen is moved by hand: a
    // title at 40 that is 16 tall leaves it at 58.
    pen.setY(title->rect().y() + title->rect().height() + 2);

    pen.setY(pen.y() + standard->lineHeight() / 2);
    // The width comes from what the pieces take up, but the height comes from the pen, which
    // includes the half line of space added at the bottom.
    VXRect const bounds = item->content.contentRect();
    item->content.setRect(VXRect(0, 0, bounds.width(), pen.y()));
    item->laidOut = true;
    return pen.y();
}

// The height should be that of the row, which can be more than this card needs, so the bar can
// only be added once the row height is known.
void VXWorkoutListWidget::addComplianceBar(VXWorkoutListItem* item, VXWorkoutCacheItem const* workout,
                                           float height) const
{
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app->font(100, false, false, false);
    float const halfLine = roundToFloat(app->font(fDEFAULT)->lineHeight() / 2, 0);
    if (workout->compliance() != xCOMPLIANCENONE) {
        // A compliance value other than the three tested below still gets a bar, in the clear
        // colour.
        VXColor colour = colorClear;
        if (workout->compliance() == xCOMPLIANCEGOOD)
            colour = app->color(VXPlatform::ColorGood);
        else if (workout->compliance() == xCOMPLIANCEWARN)
            colour = app->color(VXPlatform::ColorWarning);
        else if (workout->compliance() == xCOMPLIANCEALERT)
            colour = app->color(VXPlatform::ColorAlert);
        auto* bar = new VXContent(&item->content);
        // Half a line is left free at both ends: with a height of 80 and a half line of 8, the bar
        // runs from 8 to 72.
        bar->setRect(VXRect(0, halfLine, 0.5f * standard->averageWidth(), height - 2 * halfLine));
        bar->setBackgroundColor(colour, false);
    }
}

std::string VXWorkoutListWidget::cardShape(VXWorkoutCacheItem const* workout)
{
    // What sets a card's height: the cells and font of its first line, and its title's lines (a
    // title that breaks lines is its own shape).
    std::string const& sport = subsportToSport(workout->sportType());
    // This is the same condition under which buildCard fills the intensity cells, whose fonts can
    // make the first line taller.
    bool const intensity = !workout->isPlanned() && (sport == xBIKE || sport == xRUN);
    std::string shape;
    shape += intensity ? 'i' : '-';
    shape += workout->documentViewed() ? '-' : 'u';
    std::string const& title = workout->workoutTitle();
    // A title with line breaks is added whole, so only cards with the very same title share that
    // shape. Other titles need just a mark, as their text does not change the number of lines.
    if (title.find_first_of("\r\n") != std::string::npos)
        shape += title;
    else if (!title.empty())
        shape += 't';
    // An unopened recorded run titled "Tempo" gives "iut"; an opened planned ride without a title
    // gives "--".
    return shape;
}

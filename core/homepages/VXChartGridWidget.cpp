/*
 * Draws the chart cells of the picker and keeps track of the selected one. The click, selection
 * and draw handlers cast dataSource() to VXChartGridSource and do nothing when it is something
 * else. The selection lives in the source as a file name: the handlers store it there and redraw,
 * and onDrawCell() frames the cell whose name matches. Drawing also asks the source for
 * thumbnails, so the first draw of a cell can open a chart document.
 */
#include "homepages/VXChartGridWidget.h"

#include "charts/VXChartDocument.h"
#include "homepages/VXChartGridSource.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXTranslate.h"
#include "widgets/VXDrawingContext.h"
#include "widgets/VXFont.h"
#include "widgets/VXNativeGridWidget.h"

VX_BEGIN_ACTIONMAP(VXChartGridWidget, VXVirtualGridWidget)
    VX_ACTION("", "clicked", onCellClicked)
    VX_ACTION("", "changed", onSelectionChanged)
VX_END_ACTIONMAP()

namespace {

VXColor appColour(VXPlatform::ColorEnum index)
{
    VXPlatform* app = theVXPlatform();
    return app ? app->color(index) : colorBlack;
}

float lineHeight(VXFont const* font)
{
    return font ? font->lineHeight() : 0;
}

} // namespace

VXChartGridWidget::VXChartGridWidget(VXCustomWidget* parent) : VXVirtualGridWidget(parent)
{
    if (VXNativeGridWidget* peer = nativeWidget()) {
        // Room for the 144 high thumbnail, the gap above it and two lines of text. With a line
        // height of 20 the row is 65 + 144 = 209: 15 above the picture and 50 below it.
        peer->setRowHeight(3.25f * lineHeight(font()) + 144);
        // onDrawCell() marks the selected chart with a frame of its own.
        peer->setShowHighlight(false);
    }
    setEmptyMessage(translate("There are no charts that match the search criteria."));
}

VXChartGridWidget::~VXChartGridWidget() = default;

void VXChartGridWidget::onUpdateColors()
{
    VXNativeGridWidget* peer = nativeWidget();
    if (!peer)
        return;
    peer->setGridlineColor(appColour(VXPlatform::ColorLine));
    peer->setBackgroundColor(appColour(VXPlatform::ColorDialogBackground));
    // The same colour as the normal background, so the rows show no stripes.
    peer->setAlternateBackgroundColor(appColour(VXPlatform::ColorDialogBackground));
    peer->setTextColor(appColour(VXPlatform::ColorText));
}

void VXChartGridWidget::onCellClicked(std::string const&)
{
    auto* source = dynamic_cast<VXChartGridSource*>(dataSource());
    int const row = rowClicked();
    // Tested while still signed: cast to unsigned, a negative row would become a huge one.
    if (!source || row < 0)
        return;
    std::string const title = source->titleForCell(static_cast<unsigned int>(row), columnClicked());
    if (title.empty())
        return;
    // The selection is a file name with its extension, as tagForCell() returns it, while the title
    // has none; the extension is put back before the two are compared.
    std::string const name = title + "." + VXChartDocument::defaultExtension();
    // A click on the chart already selected needs no redraw.
    if (name == source->selection())
        return;
    source->setSelection(name);
    redraw();
}

void VXChartGridWidget::onSelectionChanged(std::string const&)
{
    auto* source = dynamic_cast<VXChartGridSource*>(dataSource());
    if (!source)
        return;
    // For a cell without a chart the tag is empty, which clears the selection.
    source->setSelection(source->tagForCell(selectedRow(), selectedColumn()));
    redraw();
}

void VXChartGridWidget::onDrawCell(VXDrawingContext* context, unsigned int row, std::string const& tag, unsigned int)
{
    auto* source = dynamic_cast<VXChartGridSource*>(dataSource());
    VXPlatform* app = theVXPlatform();
    if (!context || !source || !app)
        return;
    std::string const title = source->titleForCell(row, tag);
    // The right half of the last row may have no chart and stays blank.
    if (title.empty())
        return;
    VXRect const cell = context->contentRect();
    float const line = lineHeight(font());
    float const average = font() ? font()->averageWidth() : 0;
    VXFont const* font110 = app->font(110, false, false, false);
    VXFont const* font100 = app->font(100, false, false, false);
    VXFont const* font80 = app->font(80, false, false, false);

    context->setLineColor(appColour(VXPlatform::ColorText));
    context->setTextColor(appColour(VXPlatform::ColorText));
    context->setFillColor(appColour(VXPlatform::ColorBackground));
    // Centred across the cell: in a cell 400 wide at x 0 the picture starts at (400 - 256) / 2 =
    // 72.
    VXRect thumb(cell.x() + (cell.width() - 256) / 2, cell.y() + 0.75f * line, 256, 144);
    VXImage* image = source->thumbnailForCell(row, tag);
    // This goes through thumbnailForCell() again. An image already loaded is kept there, so the
    // pointer taken above stays valid.
    if (source->isPackForCell(row, tag)) {
        // Two cards behind a pack's thumbnail.
        thumb.offset(VXPoint(-6, -6));
        context->drawSolidRect(thumb);
        context->drawOutlineRect(thumb);
        thumb.offset(VXPoint(6, 6));
        context->drawSolidRect(thumb);
        context->drawOutlineRect(thumb);
        // The cards and the picture step by 6 down and to the right: if thumb began at y 15, the
        // cards are at 9 and 15 and the picture at 21. The title is placed from thumb, so it moves
        // down with the picture.
        thumb.offset(VXPoint(6, 6));
    }
    // Without an image the outline below still marks the place.
    if (image)
        context->drawImage(image, thumb);
    context->drawOutlineRect(thumb);

    float const margin = 2 * average;
    context->setFont(font110);
    VXRect text(cell.x() + margin, thumb.y() + thumb.height() + 0.05f * lineHeight(font110), cell.width() - 2 * margin,
                lineHeight(font110));
    context->setHorzAlign(HorzAlignCenter);
    context->setLineBreak(LineBreakTruncateTail);
    context->drawText(text, title, 0);

    // The same rectangle is moved down for the second line, so it keeps the title's margins and
    // width.
    text.setY(text.y() + 1.05f * lineHeight(font100));
    context->setFont(font80);
    context->setTextColor(appColour(VXPlatform::ColorCellText));
    VXDateTime const used = source->lastUsedForCell(row, tag);
    std::string const when = used == nullDateTime ? std::string("Never") : used.displayDateTime();
    context->drawText(text, stringFormat("Last Used: %s, Ranking: %u", when.c_str(), source->rankingForCell(row, tag)), 0);

    if (app->comparePaths(source->tagForCell(row, tag), source->selection()) == 0) {
        context->setLineWidth(4);
        VXRect frame = cell;
        // The inset of 2 is half the line width of 4, leaving room for the outer half of the
        // stroke inside the cell.
        frame.growRect(VXSize(-2, -2));
        context->setLineColor(appColour(VXPlatform::ColorText));
        context->drawOutlineRect(frame);
        // Set back so that the thin outlines drawn later with this context do not come out 4 wide.
        context->setLineWidth(1);
    }
}

/*
 * Shows one value of a chart legend: a text run through a format, with a thin coloured bar under
 * it. An entry is either bound to a plot or holds a fixed text. The legend sets format and value,
 * then layoutContent sizes the entry; for a plot it measures the extremes of the plot's range, not
 * the text on show.
 */
#include "drawing/VXLegendItem.h"

#include "drawing/VXLegendGraphContent.h"
#include "drawing/VXPlotContent.h"
#include "workout/VXDocumentHost.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXTranslate.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXFont.h"

#include <cfloat>
#include <cmath>

VXLegendItem::VXLegendItem(VXContent* parent, VXPlotContent* plot, std::string const& seriesTag,
                           std::string const& rangeTag, VXUnits const& units, int rounding)
    : VXSelectableGraphContent(parent), _units(&units), _rounding(rounding), _plot(plot)
{
    setTag("legend|" + seriesTag + "|" + rangeTag);
    VXColor color = plot ? plot->plotColor() : colorClear;
    // The bar is opaque even if the plot's own colour is translucent.
    color.setAlpha(1);
    makeParts(color);
}

VXLegendItem::VXLegendItem(VXContent* parent, std::string const& tag, std::string const& text)
    : VXSelectableGraphContent(parent), _units(theDocumentHost()->unitsWithTag(uINVALID)), _rounding(0), _plot(nullptr)
{
    setTag(tag);
    makeParts(colorClear);
    _valueText->setText(text, 0);
}

VXLegendItem::~VXLegendItem()
{
    // A legend keeps its entries through every layout; only an entry that goes away leaves its slot.
    if (auto* legend = dynamic_cast<VXLegendGraphContent*>(parent()))
        legend->forgetItem(this);
}

void VXLegendItem::makeParts(VXColor const& symbolColor)
{
    _symbol = new VXContent(this);
    _symbol->setBackgroundColor(symbolColor, false);
    _valueText = new VXContent(this);
    _valueText->setHorzAlign(HorzAlignLeft);
    _valueText->setVertAlign(VertAlignMiddle);
    _valueText->setTextColor(colorBlack);
    _valueText->setLineBreak(LineBreakTruncateTail);
}

std::string VXLegendItem::formatted(std::string const& text) const
{
    // The format must hold exactly one "%s": "Pulse  %s bpm" and "120" give "Pulse  120 bpm".
    // Without a format the text is shown as it is.
    if (_legendFormat.empty())
        return text;
    return stringFormat(_legendFormat.c_str(), text.c_str());
}

void VXLegendItem::setLegendValue(std::string const& text)
{
    _valueText->setText(formatted(text), 0);
}

void VXLegendItem::setLegendValue(double value)
{
    setLegendValue(_units->format(value, _rounding));
}

void VXLegendItem::setColorForState()
{
    if (VXContent* d = delegate()) {
        d->setColorForState();
        return;
    }
    VXPlatform::ColorEnum const role = selected() ? VXPlatform::ColorTextSelected
                                  : hover()  ? VXPlatform::ColorTextHover
                                             : VXPlatform::ColorText;
    setTextColorRecursive(theDocumentHost()->color(role));
    setBackgroundColor(colorClear, false);
}

VXRect VXLegendItem::contentRect()
{
    if (VXContent* d = delegate())
        return d->contentRect();
    // The children's rects and the entry's own area are joined in the entry's coordinates, and the
    // result is then moved by its origin. merge replaces a result that is still empty instead of
    // joining it, so the empty start value does not stretch the union.
    VXRect result;
    auto merge = [&result](VXRect const& r) {
        if (result.width() <= 0 || result.height() <= 0)
            result = r;
        else
            result.unionRect(r);
    };
    for (auto it = firstChild(); it != lastChild(); ++it)
        merge((*it)->contentRect());
    VXRect const own = rect();
    merge(VXRect(0, 0, own.width(), own.height()));
    result.offset(own.origin());
    return result;
}

void VXLegendItem::layoutContent()
{
    float const padLeft = padding(Left), padTop = padding(Top), padRight = padding(Right),
                padBottom = padding(Bottom);
    VXRect r = rect();
    // A width of 0 or FLT_MAX asks the entry to find its own; any other width, such as one set by
    // the legend's stretchCells, is kept.
    bool const autoWidth = r.width() == 0 || r.width() == FLT_MAX;
    if (autoWidth) {
        VXFont const* f = font();
        float const lineHeight = f ? f->lineHeight() : 0.0f;
        r = VXRect(0, 0, 0, std::ceil(lineHeight * 1 + 3 + padTop + padBottom));
        setRect(r);
    }

    VXRect size;
    if (_plot) {
        double const maximum = _plot->maxY();
        double const minimum = _plot->minY();
        // The widest value the plot can show, so the entry keeps its width while the cursor moves.
        if (!(minimum > maximum) && maximum != DBL_MAX) {
            // The added third gives a whole limit decimals to measure: 180 becomes 180.333. Taking
            // a third off the minimum does the same, and the lower value may well be the wider
            // text, as -100 is next to 5.
            size = _valueText->textBounds(maxSize, formatted(_units->format(maximum + 0.3333333333, _rounding)));
            VXRect const low =
                _valueText->textBounds(maxSize, formatted(_units->format(minimum - 0.3333333333, _rounding)));
            size.setWidth(std::max(size.width(), low.width()));
            // It shows "--" too, until the cursor moves and where the cursor has no sample: a
            // value text narrower than that would cut it off.
            VXRect const none = _valueText->textBounds(maxSize, formatted(xNA));
            size.setWidth(std::max(size.width(), none.width()));
        } else {
            size = _valueText->textBounds(maxSize, formatted(xNA));
        }
    } else {
        size = _valueText->textBounds(maxSize);
    }

    if (autoWidth) {
        _valueText->setRect(VXRect(padLeft, padTop, size.width(), size.height()));
        r.setWidth(std::ceil(size.width()) + padLeft + padRight);
        setRect(r);
    } else {
        _valueText->setRect(VXRect(padLeft, padTop, r.width() - padLeft - padRight, size.height()));
    }
    // The bar overlaps the last unit of the text's height: with no top padding and a text 14 high
    // it covers 13 to 15.
    _symbol->setRect(VXRect(padLeft, padTop + size.height() - 1, _valueText->rect().width(), 2));
}

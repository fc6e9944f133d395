/*
 * Builds and draws an axis tick: the constructor reserves padding on the marked side, and draw
 * puts the mark in that padding beside the label. With a visible background the tick becomes a
 * filled rounded box with a black label. For this, draw changes the node's own colours for a
 * moment and restores them before it returns.
 */
#include "drawing/VXTickContent.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXDrawingContext.h"
#include "widgets/VXFont.h"

VXTickContent::VXTickContent(VXContent* parent, TickAlign align, std::string const& text)
    : VXContent(parent), _tickAlign(align), _color(colorClear)
{
    setText(text, 0);
    setVertAlign(VertAlignMiddle);
    VXFont const* f = font();
    float const average = f ? f->averageWidth() : 0.0f;
    // With an average width of 8, pad is 6 and the side padding is 14. A missing font gives 0 for
    // both.
    float const pad = roundToFloat(0.75f * average, 0);
    _markLength = pad;
    // Beside a value label the mark stands a character's width away from it: closer, it reads as
    // a minus sign before the number or a dash after it.
    float const side = pad + roundToFloat(average, 0);
    switch (align) {
    case TickRight:
        setHorzAlign(HorzAlignRight);
        setPadding(0, 0, side, 0);
        break;
    case TickLeft:
        setHorzAlign(HorzAlignLeft);
        setPadding(side, 0, 0, 0);
        break;
    case TickTop:
        setHorzAlign(HorzAlignCenter);
        setPadding(0, pad, 0, 0);
        break;
    }
    onUpdateColors();
}

VXTickContent::~VXTickContent() = default;

void VXTickContent::onUpdateColors()
{
    setTextColorRecursive(!(_color != colorClear) ? theVXPlatform()->color(VXPlatform::ColorAxis) : _color);
}

void VXTickContent::draw(VXDrawingContext* dc)
{
    if (!visible())
        return;
    VXRect const r = rect();
    float const x = r.x(), y = r.y(), w = r.width(), h = r.height();
    VXRect box = r;
    VXPoint p1, p2;
    switch (_tickAlign) {
    case TickRight:
        p2 = VXPoint(x + w - 1, y + h / 2);
        // With a mark length of 6 the two ends are 4 apart, inside the reserved padding.
        p1 = VXPoint(p2.x() - _markLength + 2, p2.y());
        box.setX(x - padding(Right));
        box.setWidth(w + padding(Right));
        break;
    case TickLeft:
        p1 = VXPoint(x, y + h / 2);
        p2 = VXPoint(x + _markLength - 2, p1.y());
        box.setWidth(w + padding(Left));
        break;
    case TickTop:
        p1 = alignToPixel(VXPoint(x + w / 2, y));
        p2 = alignToPixel(VXPoint(p1.x(), y + padding(Top) - 1));
        box.setHeight(box.height() - p2.y() - box.y());
        box.setY(p2.y());
        break;
    }
    box.setHeight(box.height() + 2);
    box.setY(box.y() - 1);

    VXColor const text = textColor();
    VXColor const background = backgroundColor();
    if (background.alpha() > 0) {
        dc->setFillColor(background);
        dc->setLineColor(background);
        VXFont const* f = font();
        float const radius = f ? f->lineHeight() / 3 : 0;
        dc->drawRoundedRect(box, radius, radius, radius, radius);
        setTextColor(colorBlack);
    }
    // With a clear background the base draw has none to paint over the rounded box.
    setBackgroundColor(colorClear, false);
    VXContent::draw(dc);
    setBackgroundColor(background, false);
    // Restored before the mark is drawn, so the mark keeps the tick's own colour even when the
    // label was black.
    setTextColor(text);

    dc->setLineColor(textColor());
    dc->setLineWidth(1);
    dc->drawLine(p1, p2);
}

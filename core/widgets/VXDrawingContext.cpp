/*
 * Supplies the parts of drawing that need no host: string overloads that forward to the char
 * pointer forms, printf-style text, and a pen and origin kept as plain state.
 */
#include "widgets/VXDrawingContext.h"

#include "runtime/VXPrintf.h"

#include <cstdarg>
#include <vector>

VXDrawingContext::VXDrawingContext() : _contentRect(nullRect), _dirtyRect(nullRect) {}

VXDrawingContext::VXDrawingContext(VXRect const& contentRect, VXRect const& dirtyRect)
    : _contentRect(contentRect), _dirtyRect(dirtyRect)
{
}

VXDrawingContext::~VXDrawingContext() = default;

VXRect VXDrawingContext::textBounds(VXSize const& available, std::string const& text)
{
    return textBounds(available, text.c_str());
}

void VXDrawingContext::drawText(VXRect rect, std::string const& text, float angle)
{
    drawText(rect, text.c_str(), angle);
}

void VXDrawingContext::drawFormattedText(VXRect rect, char const* format, ...)
{
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the second pass needs its own copy. With "%d%%" and 42
    // the first reports 3 characters and the buffer gets 4 bytes; a negative result leaves one
    // byte.
    va_list again;
    va_copy(again, args);
    char probe[1];
    int const length = safe_vsnprintf(probe, 1, format, args);
    va_end(args);
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) + 1);
    safe_vsnprintf(buffer.data(), static_cast<int>(buffer.size()), format, again);
    va_end(again);
    drawText(rect, buffer.data(), 0.0f);
}

void VXDrawingContext::setDrawingDefaults()
{
    setFillColor(colorClear);
    setLineColor(colorBlack);
    setLineWidth(1.0f);
}

void VXDrawingContext::moveTo(VXPoint const& point)
{
    _pen = point;
}

void VXDrawingContext::drawLineTo(VXPoint const& point)
{
    drawLine(_pen, point);
    // The pen moves to the end point, so repeated calls draw a connected path.
    _pen = point;
}

VXPoint VXDrawingContext::setContextOrigin(VXPoint const& origin)
{
    VXPoint const previous = _origin;
    // Replaces the origin; it does not add to the old one.
    _origin = origin;
    return previous;
}

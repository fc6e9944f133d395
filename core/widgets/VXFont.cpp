/*
 * Keeps a font's size, style flags and metrics; the metrics stay 0 until setMetrics() is called.
 */
#include "widgets/VXFont.h"

VXFont::VXFont(float size, bool bold, bool italic, bool fixed) : _size(size), _bold(bold), _italic(italic), _fixed(fixed)
{
}

VXFont::~VXFont() = default;

void VXFont::setMetrics(float averageWidth, float lineHeight, float baseline)
{
    _averageWidth = averageWidth;
    _lineHeight = lineHeight;
    _baseline = baseline;
}

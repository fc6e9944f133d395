/*
 * Builds a text node that sizes itself to its text on a clear background, and turns its position
 * word into a horizontal and a vertical alignment. Placing the node is left to the facet's layout,
 * which reads its position, value and units tag.
 */
#include "drawing/VXAnnotationContent.h"

#include "vocabulary/VXGlobals.h"

VXAnnotationContent::VXAnnotationContent(VXContent* parent, std::string position, std::string const& text,
                                         VXColor const& color, double value, std::string const& unitsTag)
    : VXContent(parent), _position(std::move(position)), _value(value), _unitsTag(unitsTag), _color(color)
{
    setAutoSize(AutoSizeFit);
    setText(text, 0);
    setTextColor(_color);
    setBackgroundColor(colorClear, false);

    struct Alignment {
        std::string const& word;
        HorzAlign horz;
        VertAlign vert;
    };
    // The above words align to the bottom and the below words to the top, so the text lies against
    // the level it belongs to.
    Alignment const alignments[] = {
        {xTOPLEFT, HorzAlignLeft, VertAlignTop},          {xTOPRIGHT, HorzAlignRight, VertAlignTop},
        {xBOTTOMLEFT, HorzAlignLeft, VertAlignBottom},    {xBOTTOMRIGHT, HorzAlignRight, VertAlignBottom},
        {xABOVELEFT, HorzAlignLeft, VertAlignBottom},     {xABOVERIGHT, HorzAlignRight, VertAlignBottom},
        {xBELOWLEFT, HorzAlignLeft, VertAlignTop},        {xBELOWRIGHT, HorzAlignRight, VertAlignTop},
    };
    // A word outside the table leaves both alignments as they were.
    for (Alignment const& a : alignments) {
        if (_position == a.word) {
            setHorzAlign(a.horz);
            setVertAlign(a.vert);
            break;
        }
    }
}

VXAnnotationContent::~VXAnnotationContent() = default;

#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXContent.h"

#include <string>

// A short text inside a facet's plot area in its series' colour, naming the series and showing
// one of its values. The position word says which edges the text keeps to; the facet places it.
class VXAnnotationContent : public VXContent {
public:
    VXAnnotationContent(VXContent* parent, std::string position, std::string const& text, VXColor const& color,
                        double value, std::string const& unitsTag);
    ~VXAnnotationContent() override;

    std::string position() const { return _position; }
    double value() const { return _value; }
    std::string unitsTag() const { return _unitsTag; }

private:
    std::string _position;
    double _value;
    std::string _unitsTag;
    VXColor _color;
};

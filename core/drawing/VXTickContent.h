#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXContent.h"

#include <string>

// One axis tick: a short mark on one edge of the node and the tick's label beside it, on a value
// axis a character's width away from the mark. A tick with a background colour is drawn as a
// highlighted value label (the axes' cursor markers).
class VXTickContent : public VXContent {
public:
    enum TickAlign : int {
        TickRight = 0, // mark on the right edge: ticks of a y axis left of the plot
        TickLeft = 1,  // mark on the left edge: ticks of a y axis right of the plot
        TickTop = 2,   // mark on the top edge: ticks of an x axis below the plot
    };

    VXTickContent(VXContent* parent, TickAlign align, std::string const& text);
    ~VXTickContent() override;

    void draw(VXDrawingContext* dc) override;
    void onUpdateColors() override;

    TickAlign tickAlign() const { return _tickAlign; }

private:
    TickAlign _tickAlign;
    VXColor _color;        // clear: the application's axis colour
    float _markLength = 0; // of the padding on the marked side; the rest is the gap to the label
};

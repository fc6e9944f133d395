#pragma once

#include "widgets/VXContent.h"

// The map's cursor marker: a ring of the route colour on a white disc, centred in its
// rectangle, which is read in the coordinates the context has when it is drawn.
class VXMapCursorContent : public VXContent {
public:
    explicit VXMapCursorContent(VXContent* parent);
    ~VXMapCursorContent() override;

    void draw(VXDrawingContext* context) override;
};

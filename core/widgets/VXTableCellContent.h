#pragma once

#include "widgets/VXContent.h"

// A table's text cell; hero and highlight pick its text colour from the colour scheme.
class VXTableCellContent : public VXContent {
public:
    explicit VXTableCellContent(VXContent* parent);
    ~VXTableCellContent() override;

    void onUpdateColors() override;
    void setColorForState() override;

    void setHero(bool hero) { _hero = hero; }
    void setHighlight(bool highlight) { _highlight = highlight; }
    bool hero() const { return _hero; }
    bool highlight() const { return _highlight; }

private:
    bool _hero = true;
    bool _highlight = false;
};

#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXContent.h"

#include <cstdint>
#include <string>
#include <vector>

// A grid of child nodes by row and column: cells are made on demand (as children of the
// table), sized to their content, columns get widths, rows heights, right-floating columns
// end flush with the table's edge, and the cells of a row share one text baseline.
class VXTableContent : public VXContent {
public:
    enum FloatEnum : std::uint32_t { FloatLeft = 0, FloatRight = 1 };

    explicit VXTableContent(VXContent* parent);
    ~VXTableContent() override;

    void layoutContent() override;
    // These apply to every child; the table's own fields stay.
    void setPadding(float left, float top, float right, float bottom) override;
    void setTextColor(VXColor const& color) override;
    void setFont(VXFont const* font) override;
    void setHorzAlign(HorzAlign align) override;
    void setSelected(bool selected) override;

    // The node in the slot, a new text cell when it was empty.
    VXContent* contentForCell(unsigned int row, unsigned int column);
    void setTextByCell(unsigned int row, unsigned int column, std::string const& text);
    std::string textForCell(unsigned int row, unsigned int column);
    void setFontByCell(unsigned int row, unsigned int column, VXFont const* font);
    void setHorzAlignByCell(unsigned int row, unsigned int column, HorzAlign align);
    void setTextColorByCell(unsigned int row, unsigned int column, VXColor const& color);
    void setPaddingByCell(unsigned int row, unsigned int column, float left, float top, float right, float bottom);
    void setBorderByCell(unsigned int row, unsigned int column, float left, float top, float right, float bottom);
    void setVisibleByCell(unsigned int row, unsigned int column, bool visible);
    void setHeroByCell(unsigned int row, unsigned int column, bool hero);
    void setHighlightByCell(unsigned int row, unsigned int column, bool highlight);
    void setBackgroundColorByCell(unsigned int row, unsigned int column, VXColor const& color);
    // The node must already be a child of the table; a node it replaces leaves the table and
    // becomes the caller's.
    void setContentByCell(unsigned int row, unsigned int column, VXContent* node);
    void setImageByCell(unsigned int row, unsigned int column, std::string const& resource);
    void setHyperlinkByCell(unsigned int row, unsigned int column, std::string const& text, std::string const& link);

    void setFontByRow(unsigned int row, VXFont const* font);
    void setBorderByRow(unsigned int row, float left, float top, float right, float bottom);
    void setHorzAlignByRow(unsigned int row, HorzAlign align);
    void setTextColorByRow(unsigned int row, VXColor const& color);
    void setPaddingByRow(unsigned int row, float left, float top, float right, float bottom);
    void setHeroByRow(unsigned int row, bool hero);

    void setFontByCol(unsigned int column, VXFont const* font);
    void setHorzAlignByCol(unsigned int column, HorzAlign align);
    void setTextColorByCol(unsigned int column, VXColor const& color);
    void setPaddingByCol(unsigned int column, float left, float top, float right, float bottom);
    void setBorderByCol(unsigned int column, float left, float top, float right, float bottom);
    void setHeroByCol(unsigned int column, bool hero);
    void setHighlightByCol(unsigned int column, bool highlight);

    void setFloatByCol(unsigned int column, FloatEnum mode);
    // A width of 0 or less makes the column automatic.
    void setWidthByCol(unsigned int column, float width);

    unsigned int countOfColumns(unsigned int row) const;
    float columnPos(unsigned int column) const;
    float rowPos(unsigned int row) const;
    unsigned int countOfRows() const { return static_cast<unsigned int>(_cells.size()); }

private:
    void growTo(unsigned int row, unsigned int column);
    unsigned int longestRow() const;
    template <class Apply>
    void forRow(unsigned int row, Apply apply);
    template <class Apply>
    void forColumn(unsigned int column, Apply apply);

    std::vector<std::vector<VXContent*>> _cells;
    std::vector<float> _rowHeights;
    std::vector<float> _columnWidths;
    std::vector<float> _fixedWidths;
    std::vector<FloatEnum> _floatModes;
};

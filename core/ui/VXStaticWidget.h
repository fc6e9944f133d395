#pragma once

#include "widgets/VXCustomWidget.h"

#include <string>

class VXFont;
class VXColor;

// A custom widget showing one text through a single content node.
class VXStaticWidget : public VXCustomWidget {
public:
    explicit VXStaticWidget(VXCustomWidget* parent);
    ~VXStaticWidget() override;

    void onUpdateColors() override;

    // The font stays the factory's.
    void setFont(VXFont const* font);
    void setText(std::string const& text);
    std::string text() const;
    // The root only, or the root and every descendant.
    void setTextColor(VXColor const& color, bool recursive);
};

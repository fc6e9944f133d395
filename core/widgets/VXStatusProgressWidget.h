#pragma once

#include "widgets/VXCustomWidget.h"

#include <string>

// The status panel's thin progress bar, drawn from content nodes: a framed root and a bar node
// whose width shows the position within the range.
class VXStatusProgressWidget : public VXCustomWidget {
public:
    explicit VXStatusProgressWidget(VXCustomWidget* parent);
    ~VXStatusProgressWidget() override;

    void setExteriorRect(VXRect rect) override;
    void onUpdateColors() override;
    void layoutThis() override;

    void setText(std::string const& text);
    // Stored as given; drawing clamps the position.
    void setRange(double minimum, double maximum);
    // Ignored outside the range (and for NaN).
    void setPos(double position);

    VXContent* label() const { return _label; }
    VXContent* bar() const { return _bar; }
    double minimum() const { return _minimum; }
    double maximum() const { return _maximum; }
    double position() const { return _position; }

private:
    VXContent* _label = nullptr;
    VXContent* _bar = nullptr;
    double _minimum = 0;
    double _maximum = 100;
    double _position = 0;
};

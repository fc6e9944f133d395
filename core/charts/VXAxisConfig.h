#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXObject.h"

// The user's settings for one chart axis. A graph keeps one per unit tag; the tag of the object
// itself is not part of its value (neither copied, compared nor stored).
class VXAxisConfig : public VXObject {
public:
    enum ScaleFunction : int { Linear = 0, Logarithmic = 1 };

    VXAxisConfig();
    VXAxisConfig(VXAxisConfig const& other);
    VXAxisConfig& operator=(VXAxisConfig const& other);
    ~VXAxisConfig() override;

    bool compareObjects(VXObject const& other) const override;
    // Writes the fields into the struct that the owner opened.
    void encode(VXEncoder* encoder) const override;
    // Resets nothing first; the colour always comes back clear.
    bool decode(VXStructValue const& value) override;

    // kNA means automatic.
    double minScaleX() const { return _minScaleX; }
    void setMinScaleX(double value) { _minScaleX = value; }
    double maxScaleX() const { return _maxScaleX; }
    void setMaxScaleX(double value) { _maxScaleX = value; }
    ScaleFunction scaleFunction() const { return _scaleFunction; }
    void setScaleFunction(ScaleFunction value) { _scaleFunction = value; }
    VXColor color() const { return _color; }
    void setColor(VXColor const& color) { _color = color; }
    bool gridlines() const { return _gridlines; }
    void setGridlines(bool value) { _gridlines = value; }
    bool displayLabel() const { return _displayLabel; }
    void setDisplayLabel(bool value) { _displayLabel = value; }
    bool invert() const { return _invert; }
    void setInvert(bool value) { _invert = value; }

private:
    double _minScaleX;
    double _maxScaleX;
    ScaleFunction _scaleFunction = Linear;
    VXColor _color;
    bool _gridlines = false;
    bool _displayLabel = true;
    bool _invert = false;
};

class VXXAxisConfig : public VXAxisConfig {
public:
    VXXAxisConfig();
    VXXAxisConfig(VXXAxisConfig const& other);
    VXXAxisConfig& operator=(VXXAxisConfig const& other);
    ~VXXAxisConfig() override;
};

// A new y axis starts at zero and grows automatically upwards.
class VXYAxisConfig : public VXAxisConfig {
public:
    VXYAxisConfig();
    VXYAxisConfig(VXYAxisConfig const& other);
    VXYAxisConfig& operator=(VXYAxisConfig const& other);
    ~VXYAxisConfig() override;
};

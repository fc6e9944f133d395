/*
 * Declares a colour object that works as a runtime object too: it can be copied, compared with
 * other objects and written to or read from stored data. Colours are built by the static
 * factories, from floats, bytes, text or HSV, or by changing an existing object with setColor.
 */
#pragma once

#include "runtime/VXObject.h"

#include <string>

// Colour value: red, green, blue and alpha from 0 to 1, with hue, saturation and value kept
// beside them and recomputed whenever a colour component changes.
class VXColor : public VXObject {
public:
    VXColor();
    VXColor(VXColor const& other);
    VXColor& operator=(VXColor const& other);
    // Declaring a move assignment deletes the implicit copy operations, so the copy constructor
    // and copy assignment above have to be declared as well.
    VXColor& operator=(VXColor&& other);
    ~VXColor() override;

    static VXColor colorWithFloats(float red, float green, float blue, float alpha);
    static VXColor colorWithBytes(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
    static VXColor colorWithString(std::string const& text, float alpha);
    static VXColor colorWithHSV(float hue, float saturation, float value, float alpha);

    // There is no setter for a single component. To change red alone, pass the others back in:
    // setColor(1, c.green(), c.blue(), c.alpha()).
    void setColor(float red, float green, float blue, float alpha);
    // Hue, saturation and value do not depend on alpha, so nothing is recomputed here. The value
    // is stored as given, without clamping to 0 to 1.
    void setAlpha(float alpha) { _alpha = alpha; }

    float red() const { return _red; }
    float green() const { return _green; }
    float blue() const { return _blue; }
    float alpha() const { return _alpha; }
    float h() const { return _hue; }
    float s() const { return _saturation; }
    float v() const { return _value; }

    void toHSV();

    bool compareObjects(VXObject const& other) const override;
    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

private:
    // These defaults describe opaque black, for which hue, saturation and value of 0 agree with
    // the colour components.
    float _red = 0, _green = 0, _blue = 0, _alpha = 1;
    float _hue = 0, _saturation = 0, _value = 0;
};

bool operator!=(VXColor const& a, VXColor const& b);

extern VXColor const colorRed;
extern VXColor const colorGreen;
extern VXColor const colorBlue;
extern VXColor const colorWhite;
extern VXColor const colorBlack;
extern VXColor const colorGray;
extern VXColor const colorClear;
extern VXColor const colorMicrosoftOrange;
extern VXColor const colorMicrosoftBlue;
extern VXColor const colorMicrosoftPurple;
extern VXColor const colorMicrosoftRed;
extern VXColor const colorPower;
extern VXColor const colorHeartRate;
extern VXColor const colorCadence;
extern VXColor const colorSpeed;
extern VXColor const colorAltitude;
extern VXColor const colorTemperature;
extern VXColor const colorWorkoutPlanned;
extern VXColor const colorWorkoutMissed;
extern VXColor const colorWorkoutShort;
extern VXColor const colorWorkoutCompleted;

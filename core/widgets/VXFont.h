#pragma once

#include "runtime/VXObject.h"

// A font made and owned by the font factory; callers neither copy nor free it. Its metrics are
// filled by the factory before the font is handed out and never change afterwards, so any
// thread may read them.
class VXFont : public VXObject {
public:
    VXFont(float size, bool bold, bool italic, bool fixed);
    ~VXFont() override;

    VXFont(VXFont const&) = delete;
    VXFont& operator=(VXFont const&) = delete;

    // Width of an average character (the factory's test string divided by its length).
    float averageWidth() const { return _averageWidth; }
    float lineHeight() const { return _lineHeight; }
    // Distance from the top of a line to the text's baseline.
    float baseline() const { return _baseline; }
    // For the factory's makeFont only.
    void setMetrics(float averageWidth, float lineHeight, float baseline);

    // Size in percent of the standard font (100 = standard).
    float size() const { return _size; }
    bool bold() const { return _bold; }
    bool italic() const { return _italic; }
    bool fixed() const { return _fixed; }

private:
    float _averageWidth = 0;
    float _lineHeight = 0;
    float _baseline = 0;
    float _size;
    bool _bold;
    bool _italic;
    bool _fixed;
};

#pragma once

#include "runtime/VXObject.h"

// A font made and owned by the font factory; callers neither copy nor free it.
class VXFont : public VXObject {
public:
    VXFont(float size, bool bold, bool italic, bool fixed);
    ~VXFont() override;

    VXFont(VXFont const&) = delete;
    VXFont& operator=(VXFont const&) = delete;

    // Size in percent of the standard font (100 = standard).
    float size() const { return _size; }
    bool bold() const { return _bold; }
    bool italic() const { return _italic; }
    bool fixed() const { return _fixed; }

private:
    float _size;
    bool _bold;
    bool _italic;
    bool _fixed;
};

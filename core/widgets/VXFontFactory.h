#pragma once

#include "runtime/VXObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

class VXFont;

// The host's font factory, created by class name ("BVFontFactory"). It caches the fonts that
// makeFont makes and owns them; fonts are asked for from chart-building threads too.
class VXFontFactory : public VXObject {
public:
    VXFontFactory();
    ~VXFontFactory() override;

    VXFontFactory(VXFontFactory const&) = delete;
    VXFontFactory& operator=(VXFontFactory const&) = delete;

    // A new font of the size (percent of standard) and style, owned by the caller.
    virtual VXFont* makeFont(float size, bool bold, bool italic, bool fixed) = 0;
    // The cached font, made on a miss; null when makeFont fails.
    virtual VXFont* font(float size, bool bold, bool italic, bool fixed);

private:
    using Key = std::tuple<std::uint32_t, bool, bool, bool>;
    std::mutex _mutex;
    std::map<Key, VXFont*> _fonts;
};

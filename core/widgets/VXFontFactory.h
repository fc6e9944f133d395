#pragma once

#include "runtime/VXObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <tuple>

class VXFont;

// The host's font factory, created by class name ("BVFontFactory"). It caches the fonts that
// makeFont makes and owns them until it is destroyed; fonts are asked for from chart-building
// threads too, so the cache is locked and a font is published only with its metrics filled.
class VXFontFactory : public VXObject {
public:
    VXFontFactory();
    ~VXFontFactory() override;

    VXFontFactory(VXFontFactory const&) = delete;
    VXFontFactory& operator=(VXFontFactory const&) = delete;

    // A new font of the size (percent of standard) and style with its metrics filled, owned by
    // the caller. Called with the cache locked.
    virtual VXFont* makeFont(float size, bool bold, bool italic, bool fixed) = 0;
    // The cached font, made on a miss; null when makeFont fails. Any thread.
    virtual VXFont* font(float size, bool bold, bool italic, bool fixed);

    // size × 10000 rounded half up; 0 for sizes of 0 or less.
    static std::uint32_t sizeKey(float size);
    // The compact key: the size key's low 12 bits and the style bits (0x20000000 fixed,
    // 0x40000000 italic, 0x80000000 bold). Not unique across sizes, so the cache does not
    // use it alone.
    std::uint32_t makeHash(std::uint32_t sizeKey, bool bold, bool italic, bool fixed) const;

    // Letters in English frequency order, upper then lower case; a font's average width is
    // this text's width on one line divided by its length.
    static char const* const _testString;
    static constexpr unsigned testStringLength = 198;

private:
    using Key = std::tuple<std::uint32_t, bool, bool, bool>;
    std::mutex _mutex;
    std::map<Key, VXFont*> _fonts;
};

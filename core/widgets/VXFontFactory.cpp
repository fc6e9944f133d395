#include "widgets/VXFontFactory.h"

#include "widgets/VXFont.h"

#include <bit>

VXFontFactory::VXFontFactory() = default;

VXFontFactory::~VXFontFactory()
{
    for (auto& entry : _fonts)
        delete entry.second;
}

VXFont* VXFontFactory::font(float size, bool bold, bool italic, bool fixed)
{
    // Keyed by the exact size, so two sizes never share a font.
    Key key{std::bit_cast<std::uint32_t>(size), bold, italic, fixed};
    std::lock_guard<std::mutex> guard(_mutex);
    auto it = _fonts.find(key);
    if (it != _fonts.end())
        return it->second;
    VXFont* made = makeFont(size, bold, italic, fixed);
    if (made)
        _fonts.emplace(key, made);
    return made;
}

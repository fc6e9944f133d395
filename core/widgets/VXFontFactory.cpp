/*
 * Caches fonts by size and style and deletes them with the factory. font() builds a key from
 * sizeKey() and the style flags, and calls makeFont() only on a miss.
 */
#include "widgets/VXFontFactory.h"

#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"

char const* const VXFontFactory::_testString =
    "EEEEEEEEEEEEETTTTTTTTTAAAAAAAAOOOOOOOOIIIIIIINNNNNNNSSSSSSHHHHHHRRRRRRDDDDLLLLCCCUUUMMWWFFGGYYPPBVK"
    "eeeeeeeeeeeeetttttttttaaaaaaaaooooooooiiiiiiinnnnnnnsssssshhhhhhrrrrrrddddllllcccuuummwwffggyyppbvk";

VXFontFactory::VXFontFactory() = default;

VXFontFactory::~VXFontFactory()
{
    for (auto& entry : _fonts)
        delete entry.second;
}

std::uint32_t VXFontFactory::sizeKey(float size)
{
    float const scaled = size * 10000.0f;
    return scaled > 0 ? roundToUnsigned(scaled) : 0u;
}

std::uint32_t VXFontFactory::makeHash(std::uint32_t key, bool bold, bool italic, bool fixed) const
{
    // Sizes 100 and 100.4096 have keys 1000000 and 1004096, which both keep 0x240 here.
    std::uint32_t hash = key & 0xFFFu;
    if (fixed)
        hash |= 0x20000000u;
    if (italic)
        hash |= 0x40000000u;
    if (bold)
        hash |= 0x80000000u;
    return hash;
}

VXFont* VXFontFactory::font(float size, bool bold, bool italic, bool fixed)
{
    // The full size key: two sizes that only agree in the compact hash must not share a font.
    Key key{sizeKey(size), bold, italic, fixed};
    // Held through makeFont(), so two threads cannot make the same font twice; makeFont() must not
    // call font() on this factory.
    std::lock_guard<std::mutex> guard(_mutex);
    auto it = _fonts.find(key);
    if (it != _fonts.end())
        return it->second;
    VXFont* made = makeFont(size, bold, italic, fixed);
    // A failure is not cached, so the next request tries again.
    if (made)
        _fonts.emplace(key, made);
    return made;
}

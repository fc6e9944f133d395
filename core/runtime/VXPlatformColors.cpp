/*
 * Fills the colour table that color() reads, from a text file in the desktop folder if it opens,
 * else from the built-in rows for the chosen scheme. Either way the new table has ColorCount
 * entries, and the former colours, swapped into the local vector, are freed after the lock is
 * released. An entry that neither source sets stays at the dark red it starts with.
 */
#include "runtime/VXPlatform.h"

#include "runtime/VXStringHelpers.h"

#include <fstream>
#include <mutex>

namespace {

struct SchemeEntry {
    char const* dark;
    char const* light;
    float alpha;
};

// Rows follow the order of ColorEnum, as the index is the only link between them; a new colour
// needs its row at the same position.
SchemeEntry const kScheme[VXPlatform::ColorCount] = {
    {"#CCCCCC", "#444444", 1.0f}, {"#FFFFFF", "#000000", 1.0f}, {"#707173", "#909193", 1.0f},
    {"#FFFFFF", "#000000", 1.0f}, {"#CCCCCC", "#444444", 1.0f}, {"#FFFFFF", "#000000", 1.0f},
    {"#EC4338", "#EC4338", 1.0f}, {"#FFFFFF", "#000000", 1.0f}, {"#AAAAAA", "#777777", 1.0f},
    {"#FFFFFF", "#000000", 1.0f}, {"#BFBFC1", "#BFBFC1", 1.0f}, {"#464646", "#464646", 1.0f},
    {"#000000", "#FFFFFF", 1.0f}, {"#1F1F1F", "#E9E9E9", 1.0f}, {"#000000", "#DDDDDD", 1.0f},
    {"#505153", "#EBEBEB", 1.0f}, {"#343434", "#CBCBCB", 1.0f}, {"#262626", "#E9E9E9", 1.0f},
    {"#000000", "#FFFFFF", 1.0f}, {"#464646", "#CBCBCB", 1.0f}, {"#6d6e70", "#909192", 1.0f},
    {"#616264", "#9B9C9E", 1.0f}, {"#343436", "#C9C9CB", 1.0f}, {"#47484B", "#B5B6B8", 1.0f},
    {"#343438", "#B2B3B5", 1.0f}, {"#808080", "#808080", 1.0f}, {"#808080", "#808080", 1.0f},
    {"#808080", "#808080", 1.0f}, {"#FFFFFF", "#000000", 0.5f}, {"#FFFFFF", "#000000", 0.2f},
    {"#EC4338", "#EC4338", 1.0f}, {"#F5C714", "#FFF02A", 1.0f}, {"#72BB52", "#72BB52", 1.0f},
    {"#7D183B", "#7D183B", 1.0f},
};

char const* const kColorFileName = "zyl4colors.txt";

} // namespace

void VXPlatform::applyColorScheme(ColorScheme scheme)
{
    // Built aside and swapped in under the lock, so chart threads never see a half-built table.
    std::vector<VXColor> table(ColorCount, VXColor::colorWithString("#800000", 1.0f));

    std::ifstream file(appendToPath(desktopPath(), kColorFileName));
    if (file) {
        std::string line;
        for (size_t index = 0; index < table.size() && std::getline(file, line); ++index) {
            trim(line);
            // A line that does not start with # or is shorter than seven characters still uses up
            // its index, so later colours keep their places. Text after the seventh character is
            // ignored.
            if (line.size() >= 7 && line[0] == '#')
                table[index] = VXColor::colorWithString(line.substr(0, 7), 1.0f);
        }
        std::unique_lock<std::shared_mutex> guard(_colorsMutex);
        _colors.swap(table);
        return;
    }

    if (scheme == ColorSchemeDark || scheme == ColorSchemeLight) {
        for (size_t index = 0; index < table.size(); ++index) {
            SchemeEntry const& entry = kScheme[index];
            table[index] = VXColor::colorWithString(scheme == ColorSchemeLight ? entry.light : entry.dark, entry.alpha);
        }
    }
    {
        // The inner block releases the lock before updateColors, since a color() call made from
        // there on this thread would wait on it.
        std::unique_lock<std::shared_mutex> guard(_colorsMutex);
        _colors.swap(table);
    }
    updateColors();
}

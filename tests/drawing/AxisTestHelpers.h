/*
 * Collects an axis's label ticks, their texts and its cursor marker, so axis tests can compare
 * plain vectors instead of walking the child list themselves.
 */
#pragma once

#include "drawing/VXTickContent.h"
#include "widgets/VXContent.h"

#include <string>
#include <vector>

namespace drawingtest {

// The label ticks of an axis in child order, without its cursor marker.
inline std::vector<VXTickContent*> ticksOf(VXContent* axis)
{
    std::vector<VXTickContent*> ticks;
    for (auto it = axis->firstChild(); it != axis->lastChild(); ++it) {
        auto* tick = dynamic_cast<VXTickContent*>(*it);
        // The cast gives null for children of other types; cursor markers are ticks too, so only
        // their tags tell them apart.
        if (tick && tick->tag() != "cursorX" && tick->tag() != "cursorY")
            ticks.push_back(tick);
    }
    return ticks;
}

inline std::vector<std::string> tickTexts(VXContent* axis)
{
    std::vector<std::string> texts;
    for (VXTickContent* tick : ticksOf(axis))
        texts.push_back(tick->text());
    return texts;
}

inline VXTickContent* markerOf(VXContent* axis, std::string const& tag)
{
    return dynamic_cast<VXTickContent*>(axis->findChildWithTag(tag));
}

} // namespace drawingtest

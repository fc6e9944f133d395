/*
 * Keeps the contents that show one highlighted range and deletes them on clear() or destruction;
 * whoever holds other pointers to them must drop those first.
 */
#include "chartviews/VXGraphSelection.h"

#include "widgets/VXContent.h"
#include "widgets/VXCustomWidget.h"

#include <algorithm>

VXGraphSelection::VXGraphSelection(std::string const& tag, std::string const& unitsTag, double from, double to,
                                   std::string const& label, VXColor const& color)
    : _label(label), _unitsTag(unitsTag), _from(from), _to(to), _color(color)
{
    setTag(tag);
}

VXGraphSelection::~VXGraphSelection()
{
    clear();
}

void VXGraphSelection::clear()
{
    // The list is emptied before the first deletion, so a call that comes back during it finds no
    // half-deleted contents.
    std::list<VXContent*> doomed;
    doomed.swap(_contents);
    for (VXContent* content : doomed) {
        if (content)
            content->setDestroyContent();
        delete content;
    }
}

void VXGraphSelection::addContent(VXContent* content)
{
    _contents.push_back(content);
}

void VXGraphSelection::invalidate(VXCustomWidget* widget)
{
    if (!widget)
        return;
    for (VXContent* content : _contents)
        widget->invalidateContentRect(content);
}

bool VXGraphSelection::hasContent(VXContent const* content) const
{
    return std::find(_contents.begin(), _contents.end(), content) != _contents.end();
}

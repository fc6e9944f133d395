#pragma once

#include "runtime/VXColor.h"
#include "runtime/VXObject.h"

#include <list>
#include <string>

class VXContent;
class VXCustomWidget;

// One highlighted stretch of a chart's x axis: what it covers and the contents placed in the
// facets to show it, which it owns (deleting a content detaches it from its facet).
class VXGraphSelection : public VXObject {
public:
    VXGraphSelection(std::string const& tag, std::string const& unitsTag, double from, double to,
                     std::string const& label, VXColor const& color);
    ~VXGraphSelection() override;

    VXGraphSelection(VXGraphSelection const&) = delete;
    VXGraphSelection& operator=(VXGraphSelection const&) = delete;

    void clear();
    void addContent(VXContent* content);
    void invalidate(VXCustomWidget* widget);
    bool hasContent(VXContent const* content) const;

    double from() const { return _from; }
    double to() const { return _to; }
    std::string unitsTag() const { return _unitsTag; }
    std::string const& label() const { return _label; }
    VXColor const& color() const { return _color; }
    std::list<VXContent*> const& contents() const { return _contents; }

private:
    std::string _label;
    std::string _unitsTag;
    double _from;
    double _to;
    VXColor _color;
    std::list<VXContent*> _contents;
};

#pragma once

#include <set>
#include <string>

class VXDocumentBase;
class VXObject;
class VXWidgetBase;

// What the chart panels of one window share through the window's root: the document it shows,
// the ranges selected in its filter explorer, and the chart cursor its charts follow. The root
// widget of a document window implements it; a panel finds it from any widget of the window
// with of(). Main thread only.
class VXCursorSharing {
public:
    virtual ~VXCursorSharing() = default;

    // The document the window shows; null when none.
    virtual VXDocumentBase* document() const = 0;
    // The rows (tagged by their ranges) selected in the window's filter explorer.
    virtual void filterSelection(std::set<VXObject const*>& selection) const = 0;
    // The chart cursor shared by the window's charts; storing it notifies nobody.
    virtual void globalCursorPosition(double& x, std::string& xUnits, double& y, std::string& yUnits) const = 0;
    virtual void setGlobalCursorPosition(double x, std::string const& xUnits, double y, std::string const& yUnits) = 0;
    // Both values not available, both units tags empty.
    virtual void clearGlobalCursorPosition() = 0;

    // The root of the widget's window, when that root shares them; null otherwise (no widget, no
    // root, or a root of another kind).
    static VXCursorSharing* of(VXWidgetBase* widget);
};

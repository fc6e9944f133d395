#pragma once

#include "vocabulary/VXStringHelpers.h"
#include "widgets/VXCustomWidget.h"

#include <set>
#include <string>

class VXDocumentBase;
class VXNativeWidgetBase;
class VXObject;

// The root widget of a document window: the top of the window's widget tree and the service
// point its widgets reach through root(): the shown document, the range selection and the
// chart cursor that the window's charts and panels share. Main thread only.
//
// Only the services that panels use are here so far; the window tree (main bar, splits,
// explorers, chart views), document switching and the window's actions come with the main
// window.
class VXRootWidget : public VXCustomWidget {
public:
    // The window's native peer, which the window keeps; the root does not own it.
    explicit VXRootWidget(VXNativeWidgetBase* peer);
    // Leaves the shown document's views, then the children go.
    ~VXRootWidget() override;

    VXRootWidget* root() override { return this; }

    // The document the window shows; null when none.
    VXDocumentBase* document() const { return _document; }
    // Shows the document (null: none): the root leaves the old document's views and joins the
    // new one's.
    void setDocumentX(VXDocumentBase* document);

    // The range items selected in the window's filter explorer.
    void filterSelection(std::set<VXObject const*>& selection) const;
    // Stands in for the filter explorer's selection until the explorer exists.
    void setFilterSelection(std::set<VXObject const*> const& selection) { _filterSelection = selection; }

    // The chart cursor shared by the window's charts; storing it notifies nobody.
    void globalCursorPosition(double& x, std::string& xUnits, double& y, std::string& yUnits) const;
    void setGlobalCursorPosition(double x, std::string const& xUnits, double y, std::string const& yUnits);
    // Both values not available, both units tags empty.
    void clearGlobalCursorPosition();

    // --- Stand-ins for the charts until the main window backs them with the filter explorer and
    // the top view: no sport filter, a range added straight to the filter selection, one
    // tracking flag for the window. ---
    void sportFilterSelection(std::set<std::string, InsensitiveCompare>& sports) const;
    void addRangeToSelection(std::string const& tag);
    bool globalCursorTracking() const { return _globalCursorTracking; }
    void setGlobalCursorTracking(bool tracking) { _globalCursorTracking = tracking; }

private:
    bool _globalCursorTracking = true;
    double _cursorX;
    std::string _cursorXUnits;
    double _cursorY;
    std::string _cursorYUnits;
    VXDocumentBase* _document = nullptr;
    std::set<VXObject const*> _filterSelection;
};

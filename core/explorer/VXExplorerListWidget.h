#pragma once

#include "runtime/VXStringHelpers.h"
#include "widgets/VXVirtualGridWidget.h"

#include <set>
#include <string>

class VXContent;
class VXCustomWidget;
class VXObject;
class VXTableContent;

// Base of the explorer's lists: a one-column grid of custom-drawn cards. Each list prepares one
// drawing tree per row when it is rebuilt, so drawing a cell only places and draws it. While a
// caller holds the list deferred, rebuilds, selections and actions wait and happen once when
// the last deferral ends. Main thread only.
class VXExplorerListWidget : public VXVirtualGridWidget {
public:
    explicit VXExplorerListWidget(VXCustomWidget* parent);
    ~VXExplorerListWidget() override;

    // Swallowed while deferred.
    bool action(std::string const& sender, std::string const& message, std::string const& extra) override;
    // Places the grid, makes the single column as wide as the list and rebuilds.
    void setExteriorRect(VXRect rect) override;
    // The list colours, then a rebuild so the cards take them.
    void onUpdateColors() override;
    // Remembered while deferred.
    bool selectRow(unsigned int row, bool notify) override;

    virtual void updateList();
    // The selected row objects; valid until the next rebuild or clear.
    virtual void selection(std::set<VXObject const*>& objects) const = 0;
    virtual void selection(VXTagSet& tags) const = 0;
    // All bits set when none.
    virtual unsigned int selection() const = 0;
    virtual void clear() = 0;
    // Selects the rows with these tags; whether any was selected.
    virtual bool selectByTags(VXTagSet const& tags) = 0;

    // True adds one deferral, false ends one; the last end applies what waited.
    void setDeferUpdate(bool defer);
    bool deferred() const { return _deferCount > 0; }

    // A metric in the home document's units for it, without (or with) the unit's name; "--"
    // when not available.
    static std::string formatMetric(std::string const& name, double value, int rounding);
    static std::string formatMetricWithUnits(std::string const& name, double value, int rounding);
    // The unit name of a metric in the home document's units.
    static std::string unitName(std::string const& name);

protected:
    // Held back while deferred; the rebuild frame's first step.
    bool holdUpdate();
    // The frame's start and end around a list's own rows: the selection tags remembered,
    // selection reports suppressed and no row selected; and afterwards reports resumed.
    void beginRebuild(VXTagSet& saved);
    void endRebuild();
    // The tags asked for while deferred; the lists store them from selectByTags.
    void setPendingTags(VXTagSet const& tags) { _pendingTags = tags; }
    // The rows of the set that lie below count, selected on the grid; whether any.
    bool selectIndices(std::set<unsigned int> const& rows);
    // Draws a prepared card into a cell.
    static void drawCard(VXDrawingContext* context, VXContent* card, unsigned int state);
    // Lays a table of a card out at the point; the pen goes down to the gap below it.
    static void placeTable(VXTableContent* table, VXPoint at, float below, VXPoint& pen);

private:
    int _deferCount = 0;
    bool _updatePending = false;
    VXTagSet _pendingTags;
    unsigned int _pendingRow = 0xFFFFFFFFu;
};

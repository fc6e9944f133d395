#pragma once

#include "ui/VXSensorDataGrid.h"
#include "ui/VXSensorDataSource.h"
#include "widgets/VXCustomWidget.h"

#include <string>

class VXCursorSharing;
class VXWorkoutDocument;

// The chart panel that lists the raw samples of the window's workout: one row per sample time,
// one column per channel, cells editable in place. The selected row and the window's chart
// cursor follow each other, and the ranges selected in the filter explorer are marked as row
// highlights. The panel stays with the document its window showed when it was made. Rebuilds
// asked for while it is hidden wait until it is shown. Main thread only.
class VXSensorDataPanel : public VXCustomWidget {
public:
    explicit VXSensorDataPanel(VXCustomWidget* parent);
    ~VXSensorDataPanel() override;

    VX_DECLARE_ACTIONMAP()

    void setVisible(bool visible) override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    // The panel copies its rows as text, never an image.
    void copyToClipboard() override;
    // The grid's rows as tab-separated lines.
    void copyTextToClipboard() override;
    void layoutThis() override;
    // Columns, the cursor's row and the range highlights, read afresh.
    virtual void update();

    // Selects the row of the window's cursor when it is a time.
    void updateCursor();
    // The grid's selection moves the window's cursor.
    void onSelectionChanged(std::string const& extra);

    VXSensorDataGrid& grid() { return _grid; }
    VXSensorDataSource& dataSource() { return _dataSource; }
    VXWorkoutDocument* workoutDocument() const { return _workoutDocument; }
    bool updatePending() const { return _updatePending; }

private:
    // The window's selection and cursor; null outside a document window.
    VXCursorSharing* cursorSharing();
    void addRangeHighlights();

    VXWorkoutDocument* _workoutDocument = nullptr;
    VXSensorDataGrid _grid;
    VXSensorDataSource _dataSource;
    bool _updatePending = false;
};

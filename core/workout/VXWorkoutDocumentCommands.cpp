/*
 * Handles the recalculate command of the burger menu, refreshing rolling averages, peak ranges and
 * range metrics in turn before the widgets are told.
 */
#include "workout/VXWorkoutDocument.h"

#include "runtime/VXHints.h"
#include "vocabulary/VXGlobals.h"
#include "workout/VXDocumentWrapper.h"

VX_BEGIN_ACTIONMAP(VXWorkoutDocument, VXDocumentBase)
    VX_ACTION("burgermenu", mCLICKED, onBurgermenuClicked)
VX_END_ACTIONMAP()

void VXWorkoutDocument::onBurgermenuClicked(std::string const& command)
{
    if (command != xRECALCULATE)
        return;
    // Recomputed on demand, whatever the workout's state says.
    calculateRollingAveragePowerVector();
    calculateRollingAveragePaceVector();
    updatePeakRangesForSport();
    updateRangeMetrics(rangeSnapshot());
    updateDocument();

    // The wrapper lives on the stack, so its address is valid only until this handler returns.
    VXDocumentWrapper wrapper(this);
    onUpdateWidgets(HINT_DOCUMENTCHANGED, &wrapper);
}

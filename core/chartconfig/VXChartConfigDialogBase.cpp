/*
 * Keeps a chart and its configuration window in step while the window is open. Moving to another
 * page saves pending edits, and ending the dialog saves once more with a new thumbnail. Hints that
 * the chart is closing take another path, which drops the chart pointers first and then ends the
 * dialog.
 */
#include "chartconfig/VXChartConfigDialogBase.h"

#include "chartconfig/VXChartMainPage.h"
#include "charts/VXChartDocument.h"
#include "charts/VXPanelConfig.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXHints.h"
#include "runtime/VXStringObject.h"
#include "widgets/VXContent.h"
#include "widgets/VXImage.h"

VX_BEGIN_ACTIONMAP(VXChartConfigDialogBase, VXDialogFrameBase)
VX_ACTION("", "enddialog", onEndDialog)
VX_ACTION("objectlist", "changed", onSelectionChanged)
VX_END_ACTIONMAP()

VXChartConfigDialogBase::VXChartConfigDialogBase(std::string const& title, VXCustomWidget* parent,
                                                 VXChartDocument* chart, VXCustomWidget* chartWidget)
    : VXModelessDialog(title, parent), _chartDocument(chart), _chartWidget(chartWidget)
{
}

VXChartConfigDialogBase::~VXChartConfigDialogBase() = default;

VXChartMainPage* VXChartConfigDialogBase::mainPage() const
{
    for (VXDialogPageBase* page : pages())
        if (auto* main = dynamic_cast<VXChartMainPage*>(page))
            return main;
    return nullptr;
}

void VXChartConfigDialogBase::onSelectionChanged(std::string const&)
{
    if (!_chartDocument || !_chartDocument->documentModified())
        return;
    // Remembers that something was saved during this session. The document may count as unmodified
    // afterwards, yet onEndDialog() must still save it with a thumbnail of the final look.
    _chartChanged = true;
    std::string error;
    _chartDocument->saveDocument(error);
}

void VXChartConfigDialogBase::onEndDialog(std::string const& extra)
{
    if (!root())
        return;
    if (_chartDocument && (_chartDocument->documentModified() || _chartChanged)) {
        // The thumbnail goes into the configuration before the save, so that it is written along
        // with the edits.
        if (VXPanelConfig* config = _chartDocument->config()) {
            VXImage* thumbnail = _chartWidget ? _chartWidget->createThumbnail() : nullptr;
            if (thumbnail)
                config->setThumbnail(thumbnail);
        }
        // A failed save keeps the edits in the open chart; the dialog ends all the same.
        std::string error;
        _chartDocument->saveDocument(error);
    }
    endDialog(extra);
}

void VXChartConfigDialogBase::chartClosing()
{
    // The pointers are cleared before endDialog(), so an end action that follows finds no chart to
    // save.
    _chartDocument = nullptr;
    _chartWidget = nullptr;
    if (VXChartMainPage* main = mainPage())
        main->forgetChart();
    endDialog("closing");
}

void VXChartConfigDialogBase::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXPlatform* app = theVXPlatform();
    if (_chartDocument && app && app->isMainThread()) {
        // A closing chart is recognised either by its file name in the hint or by being the
        // closing document itself.
        auto* name = dynamic_cast<VXStringObject*>(extra);
        bool closing = (hints & HINT_CHARTCLOSING) && name &&
                       app->comparePaths(name->value(), _chartDocument->filename()) == 0;
        if ((hints & HINT_DOCUMENTCLOSING) && extra == static_cast<VXObject*>(_chartDocument))
            closing = true;
        if (closing) {
            // The hint is not passed on, since the dialog is already ending.
            chartClosing();
            return;
        }
    }
    VXModelessDialog::onUpdateWidgets(hints, extra);
}

void VXChartConfigDialogBase::layoutThis()
{
    if (pages().empty())
        return;
    // The window takes the size of the rectangle around its children but keeps its position.
    VXRect extent;
    for (auto it = beginChild(); it != endChild(); ++it)
        extent.unionRect((*it)->exteriorRect());
    if (VXContent* root = content()) {
        root->setRect(VXRect(0, 0, extent.width(), extent.height()));
        root->layoutContent();
    }
    VXRect const frame = exteriorRect();
    setExteriorRect(VXRect(frame.x(), frame.y(), extent.width(), extent.height()));
}

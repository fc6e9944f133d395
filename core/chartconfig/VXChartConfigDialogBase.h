#pragma once

#include "dialogs/VXModelessDialog.h"
#include "runtime/VXTranslate.h"

#include <string>

class VXChartDocument;
class VXChartMainPage;

// The modeless window that edits one chart's configuration in place while the chart stays on
// screen. It saves the chart when the user moves between pages with unsaved edits and when it
// is closed (with a fresh thumbnail). It ends itself, saving nothing, as soon as its chart is
// about to close: its pages hold the chart and its widget without owning them.
class VXChartConfigDialogBase : public VXModelessDialog {
public:
    VXChartConfigDialogBase(std::string const& title, VXCustomWidget* parent, VXChartDocument* chart,
                            VXCustomWidget* chartWidget);
    ~VXChartConfigDialogBase() override;

    VX_DECLARE_ACTIONMAP()
    void layoutThis() override;
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;

    VXChartDocument* chartDocument() const { return _chartDocument; }
    VXCustomWidget* chartWidget() const { return _chartWidget; }
    bool chartChanged() const { return _chartChanged; }
    VXChartMainPage* mainPage() const;

    void onEndDialog(std::string const& extra);
    void onSelectionChanged(std::string const& extra);

protected:
    // Makes the dialog of the kind with its main page, tags it after the view and shows it.
    template <class Dialog, class MainPage>
    static void open(VXCustomWidget* view, VXCustomWidget* chartWidget, VXChartDocument* chart,
                     std::string const& pageTag);

private:
    // The chart goes: every pointer to it is dropped and the dialog ends without saving.
    void chartClosing();

    VXChartDocument* _chartDocument;
    VXCustomWidget* _chartWidget;
    bool _chartChanged = false;
};

template <class Dialog, class MainPage>
void VXChartConfigDialogBase::open(VXCustomWidget* view, VXCustomWidget* chartWidget, VXChartDocument* chart,
                                   std::string const& pageTag)
{
    if (!chart || !view)
        return;
    auto* dialog = new Dialog(translate("Configure"), view, chart, chartWidget);
    new MainPage(dialog, chartWidget, chart, pageTag);
    dialog->setTag("chartconfig|" + view->tag());
    dialog->showDialog();
}

#pragma once

#include "chartconfig/VXChartDialogDataSource.h"
#include "chartconfig/VXChartPageBase.h"

#include <map>
#include <string>

class VXVirtualGridWidget;

// The one frame page of the chart configuration dialog: the page list on the left, the page of
// the selected row beside it (made on first selection and kept), and the buttons that add,
// delete and move data series. Keeps the list in step with the configuration on every
// HINT_CHARTCONFIGCHANGED of its chart.
class VXChartMainPage : public VXChartPageBase {
public:
    VXChartMainPage(VXCustomWidget* parent, VXCustomWidget* chartWidget, VXChartDocument* chart,
                    std::string const& initialPage);
    ~VXChartMainPage() override;

    VX_DECLARE_ACTIONMAP()
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void layoutThis() override;
    bool validatePage() override;
    void forgetChart() override;
    // The page for a tag, made, kept, hidden and initialised; null for a tag without a page.
    virtual VXDialogPageBase* createPage(std::string const& tag);

    std::string selectedPage() const;
    void selectPage(std::string const& tag);
    VXDialogPageBase* findPage(std::string const& tag) const;
    VXVirtualGridWidget* pageList() const { return _pageList; }
    VXChartDialogDataSource& dataSource() { return _dataSource; }

    void onInitialUpdate(std::string const& extra);
    void onSelectionChanged(std::string const& extra);
    void onAddButtonClicked(std::string const& extra);
    void onDeleteButtonClicked(std::string const& extra);
    void onMoveUpButtonClicked(std::string const& extra);
    void onMoveDownButtonClicked(std::string const& extra);

protected:
    // Enters a page made by createPage, hidden and initialised.
    VXDialogPageBase* registerPage(std::string const& tag, VXDialogPageBase* page);

private:
    void updateButtons(std::string const& tag);
    void moveSeries(std::string const& tag, bool up);

    VXChartDialogDataSource _dataSource;
    VXVirtualGridWidget* _pageList = nullptr;
    std::map<std::string, VXDialogPageBase*> _pages;
    std::string _initialPage;
};

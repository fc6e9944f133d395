#pragma once

#include "chartconfig/VXChartPageBase.h"

#include <string>
#include <vector>

class VXExpressionParser;
class VXMenuItem;

class VXDataSeriesConfig;

// The page of one data series: name, chart type, line and symbol look, colour, expression,
// units, rounding, annotation and legend entry, each stored at once. A fixed series of the
// default workout chart ("series@...") keeps its type, expression, units and annotation. The
// expression's validation and menu belong to the page of the chart's level.
class VXChartSeriesPage : public VXChartPageBase {
public:
    VXChartSeriesPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart,
                      VXCustomWidget* chartWidget);
    ~VXChartSeriesPage() override;

    VX_DECLARE_ACTIONMAP()
    bool validatePage() override;
    // Validates the series' stored expression; with adopt, the result's units become the series'.
    // Ends with validatePage.
    virtual void validateExpr(bool adopt) = 0;

    std::string const& seriesTag() const { return _seriesTag; }
    std::string const& exprError() const { return _exprError; }
    // The edited series; null when the chart no longer holds it.
    VXDataSeriesConfig* series();
    bool fixedSeries() const;

    void onInitialUpdate(std::string const& extra);
    void onVisible(std::string const& extra);
    void onTitleChanged(std::string const& extra);
    void onChartTypeChanged(std::string const& extra);
    void onLineStyleChanged(std::string const& extra);
    void onLineWeightChanged(std::string const& extra);
    void onSymbolStyleChanged(std::string const& extra);
    void onSymbolSizeChanged(std::string const& extra);
    void onColorChanged(std::string const& extra);
    void onExprChanged(std::string const& extra);
    void onExprCompleted(std::string const& extra);
    void onUnitsYCompleted(std::string const& extra);
    void onUnitsXCompleted(std::string const& extra);
    void onRoundingChanged(std::string const& extra);
    void onExpressionMenu(std::string const& extra);
    void onShowInLegendClicked(std::string const& extra);
    void onAnnotationChanged(std::string const& extra);

protected:
    // The validation both levels share: the stored expression run in validation mode by the
    // parser against the document's range "all". Without such a document nothing is validated.
    void validateWith(VXExpressionParser& parser, VXDocumentBase* document, bool adopt);
    // Pops up the ready-made expressions under the "Expression" label.
    void showExpressionMenu(std::vector<VXMenuItem> const& submenus);
    void setExprError(std::string const& error) { _exprError = error; }

private:
    // Stores a text field of the series when it differs; true when stored.
    bool storeText(std::string const& value, std::string (VXDataSeriesConfig::*getter)() const,
                   void (VXDataSeriesConfig::*setter)(std::string const&));
    void fillUnits(std::string const& tag, std::string const& unitTag);
    void onUnitsCompleted(bool y);

    std::string _seriesTag;
    std::string _exprError;
};

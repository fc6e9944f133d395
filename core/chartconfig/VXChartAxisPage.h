#pragma once

#include "chartconfig/VXChartPageBase.h"

#include <string>

class VXAxisConfig;
class VXUnits;

// What the Y and X axis pages share: the label check box, automatic or typed bounds shown and
// read in the editing units, and the refresh after every chart layout. A typed bound is ordered
// against the other field and kept at the unit's display precision.
class VXChartAxisPage : public VXChartPageBase {
public:
    VXChartAxisPage(VXCustomWidget* parent, std::string const& tag, VXChartDocument* chart, std::string const& unitTag,
                    VXCustomWidget* chartWidget);
    ~VXChartAxisPage() override;

    VX_DECLARE_ACTIONMAP()
    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;

    // The axis configuration the page edits; null without a graph configuration.
    virtual VXAxisConfig* axisConfig() = 0;
    // The bounds the chart draws now, in stored units; DBL_MAX when not drawn.
    virtual void drawnBounds(double& lower, double& upper) = 0;
    // The units bounds are shown and typed in.
    virtual VXUnits const* unitsForEditing() const;
    VXUnits const* pageUnits() const { return _units; }

    // Fills every control from the axis configuration.
    virtual void update();

    void onInitialUpdate(std::string const& extra);
    void onLabel(std::string const& extra);
    void onAutoScaleMax(std::string const& extra);
    void onAutoScaleMin(std::string const& extra);
    void onEditedMaxScale(std::string const& extra);
    void onEditedMinScale(std::string const& extra);

protected:
    // The layout rows both pages share, with the axis letter in the texts.
    static std::string commonLayout(char const* axis);
    // Stores the check box's state through the setter when it differs from the getter.
    bool storeCheck(std::string const& tag, bool stored, void (VXAxisConfig::*setter)(bool));
    // Keeps the page's controls and the axis in step after a stored edit.
    void axisChanged();

private:
    void showBound(char const* prefix, double stored, double drawn);
    void onAutoScale(bool maximum);
    void onEditedScale(bool maximum);
    // A bound field's value; the stored bound when the text reads as no number.
    double fieldValue(char const* tag, double stored, bool& readable);

    VXUnits const* _units;
};

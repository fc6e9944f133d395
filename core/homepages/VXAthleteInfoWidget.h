#pragma once

#include "widgets/VXCustomWidget.h"

#include <string>
#include <vector>

class VXContent;

// The middle of the main bar: the athlete's name and eight figure tiles on one text line. The
// texts and states come ready from the bar; the training-load tiles light up under the mouse
// and post (tile tag, "clicked", "") when pressed. Main thread only.
class VXAthleteInfoWidget : public VXCustomWidget {
public:
    enum AthleteInfoMetric : int {
        CTL = 0,
        ATL = 1,
        TSB = 2,
        RAMP = 3,
        PMAX = 4,
        FRC = 5,
        MFTP = 6,
        SFTP = 7,
        MetricCount = 8
    };
    // 1 is a "good" state the bar never produces.
    enum MetricAlert : int { AlertNone = 0, AlertGood = 1, AlertWarning = 2, AlertAlert = 3 };

    struct VXMetricItem {
        VXContent* value = nullptr;
        VXContent* label = nullptr;
        MetricAlert state = AlertNone;
    };

    explicit VXAthleteInfoWidget(VXCustomWidget* parent);
    ~VXAthleteInfoWidget() override;

    void onUpdateColors() override;
    void layoutThis() override;
    void onMouseEnterContent(VXContent* node) override;
    void onMouseLeaveContent(VXContent* node) override;
    void onMouseDownContent(VXPoint point, unsigned int modifiers, VXContent* node) override;

    // Empties the widget: no name, no tiles.
    void clear();
    void setName(std::string const& name);
    // Tiles outside 0 to 7 are ignored.
    void setMetric(AthleteInfoMetric metric, std::string const& text, MetricAlert state);
    void clearMouseover();

    static char const* labelText(AthleteInfoMetric metric);
    // "ctlbutton" and its three twins; empty for the tiles that do not react.
    static char const* tileTag(AthleteInfoMetric metric);

    VXContent* nameNode() const { return _name; }
    VXContent* separatorNode(int index) const { return index >= 0 && index < 3 ? _separators[index] : nullptr; }
    VXContent* hoveredNode() const { return _hovered; }
    VXMetricItem const& item(AthleteInfoMetric metric) const { return _items.at(static_cast<size_t>(metric)); }

private:
    VXContent* _name = nullptr;
    VXContent* _separators[3] = {nullptr, nullptr, nullptr};
    VXContent* _hovered = nullptr;
    std::vector<VXMetricItem> _items;
};

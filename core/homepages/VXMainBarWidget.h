#pragma once

#include "widgets/VXCustomWidget.h"

class VXAthleteCacheItem;
class VXAthleteDocument;
class VXAthleteInfoWidget;
class VXButtonWidget;
class VXStaticWidget;

// The strip across the top of a main window: back button, the athlete's information tiles,
// branding, the three pane toggles and the burger button. Its children's clicks travel on to
// the root unchanged. Main thread only.
class VXMainBarWidget : public VXCustomWidget {
public:
    explicit VXMainBarWidget(VXCustomWidget* parent);
    ~VXMainBarWidget() override;

    void onUpdateWidgets(unsigned int hints, VXObject* extra) override;
    void layoutThis() override;

    // A null athlete clears the tiles; the same athlete again refreshes them again.
    void setMainBarDocument(VXAthleteDocument* athlete, bool showBackButton);
    VXAthleteDocument* mainBarDocument() const { return _athlete; }
    void updateAthleteInfo();
    void clearMouseover();

    // The alert state of a training-load figure against its bounds: 3 beyond an alert bound,
    // 2 beyond a warning bound, else 0. Unset bounds and a figure that is not available count
    // for nothing.
    static int metricState(double figure, double alertLow, double alertHigh, double warnLow, double warnHigh);

    VXButtonWidget* backButton() const { return _backButton; }
    VXButtonWidget* splitLeftButton() const { return _splitLeft; }
    VXButtonWidget* splitBottomButton() const { return _splitBottom; }
    VXButtonWidget* splitRightButton() const { return _splitRight; }
    VXButtonWidget* burgerButton() const { return _burgerButton; }
    VXAthleteInfoWidget* infoWidget() const { return _info; }
    VXStaticWidget* brandingImage() const { return _branding; }

protected:
    void createBar();
    void layoutWidgetLeft(VXWidgetBase* widget);
    void layoutWidgetRight(VXWidgetBase* widget);
    void addSpaceLeft(float space);
    void addSpaceRight(float space);

private:
    void setTiles(VXAthleteCacheItem const& item);

    VXAthleteDocument* _athlete = nullptr;
    bool _showBackButton = false;
    VXButtonWidget* _backButton = nullptr;
    VXButtonWidget* _splitLeft = nullptr;
    VXButtonWidget* _splitBottom = nullptr;
    VXButtonWidget* _splitRight = nullptr;
    VXButtonWidget* _burgerButton = nullptr;
    VXAthleteInfoWidget* _info = nullptr;
    VXStaticWidget* _branding = nullptr;
};

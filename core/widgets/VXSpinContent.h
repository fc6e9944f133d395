#pragma once

#include "runtime/VXColor.h"
#include "widgets/VXContent.h"

#include <atomic>
#include <string>

class VXCustomWidget;
class VXNativeWidgetBase;
class VXSpinThread;

// A translucent panel with a ring of spokes in which a bright spoke circles, driven by its own
// ticker thread. The ticker is stopped and joined before the node (and its widget) goes away.
class VXSpinContent : public VXContent {
public:
    // Starts the ticker; the widget (not owned) is asked to repaint on every step.
    VXSpinContent(VXContent* parent, VXCustomWidget* widget);
    ~VXSpinContent() override;

    void draw(VXDrawingContext* context) override;

    void start();
    // Asks the ticker to quit and waits for it.
    void stop();
    // One step: advances the bright spoke and asks the widget to repaint. Ticker thread.
    void bump();

    bool running() const { return _ticker != nullptr; }
    unsigned int step() const { return _step.load(); }
    unsigned int spokeCount() const { return _spokeCount; }
    float spinnerSize() const { return _spinnerSize; }
    VXColor const& spinnerColor() const { return _spinnerColor; }

private:
    VXColor _spinnerColor;
    unsigned int _spokeCount = 12;
    float _spinnerSize = 32;
    std::atomic<unsigned int> _step{0};
    VXSpinThread* _ticker = nullptr;
    VXCustomWidget* _widget;
    // Taken on the main thread, so the ticker never reads the widget itself.
    std::string _widgetTag;
};

// The point rotated about the centre by the angle (radians).
VXPoint rotatePoint(VXPoint centre, VXPoint point, float angle);

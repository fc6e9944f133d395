#pragma once

#include <QWidget>

class VXNativeSliderWidget;

// The control of the slider peer: a horizontal track with a thumb over a range of doubles. A
// user move snaps the value to whole steps from the minimum and reports each new step once.
class BVSlider : public QWidget {
    Q_OBJECT
public:
    explicit BVSlider(VXNativeSliderWidget* peer, QWidget* parent = nullptr);

    VXNativeSliderWidget* nativeWidget() const { return _native; }
    void setNativeWidget(VXNativeSliderWidget* peer) { _native = peer; }

    void setRange(double minimum, double maximum, double step);
    double minimum() const { return _minimum; }
    double maximum() const { return _maximum; }
    double step() const { return _step; }
    // Shown as given, no snapping; becomes the last reported value, so the next user move is
    // measured from it.
    void setValue(double value);
    double value() const { return _value; }

    // A user move to the value: snapped, shown and reported when it reached a new step.
    void userMovedTo(double value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double valueAt(double x) const;
    double thumbCentre() const;

    VXNativeSliderWidget* _native = nullptr;
    double _minimum = 0;
    double _maximum = 10;
    double _step = 1;
    double _value = 0;
    double _previous = 0;
};

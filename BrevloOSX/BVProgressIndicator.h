#pragma once

#include <QWidget>

// The control of the progress peer: a flat bar, indeterminate and still until a range is set.
class BVProgressIndicator : public QWidget {
    Q_OBJECT
public:
    // The bar's own thickness; it is centred in taller rectangles.
    static constexpr int naturalHeight = 20;

    explicit BVProgressIndicator(QWidget* parent = nullptr);

    bool indeterminate() const { return _indeterminate; }
    void setRange(double minimum, double maximum);
    void setValue(double value);
    double value() const { return _value; }
    // Part of the bar filled, 0 to 1; 0 while indeterminate.
    double fraction() const;

    QSize sizeHint() const override { return QSize(100, naturalHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _indeterminate = true;
    double _minimum = 0;
    double _maximum = 100;
    double _value = 0;
};

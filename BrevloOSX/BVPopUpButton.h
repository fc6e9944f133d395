#pragma once

#include <QColor>
#include <QComboBox>

class VXNativePullDownWidget;

// The control of the pull-down peer: a flat box with the chosen title and an arrow mark. Each
// choice the user makes is reported to the peer at once.
class BVPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit BVPopUpButton(VXNativePullDownWidget* peer, QWidget* parent = nullptr);

    VXNativePullDownWidget* nativeWidget() const { return _native; }
    void setNativeWidget(VXNativePullDownWidget* peer) { _native = peer; }
    void setColors(QColor plain, QColor background, QColor border);
    QColor plainColor() const { return _plain; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VXNativePullDownWidget* _native = nullptr;
    QColor _plain{Qt::black};
    QColor _background{Qt::white};
    QColor _border{Qt::black};
};

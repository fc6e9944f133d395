#pragma once

#include <QAbstractButton>
#include <QColor>

class QColorDialog;
class VXNativeColorPickerWidget;

// The control of the colour-picker peer: a swatch that, clicked, becomes the active well of the
// one shared colour panel; each colour the panel applies is reported at once.
class BVColorWell : public QAbstractButton {
    Q_OBJECT
public:
    explicit BVColorWell(VXNativeColorPickerWidget* peer, QWidget* parent = nullptr);
    ~BVColorWell() override;

    VXNativeColorPickerWidget* nativeWidget() const { return _native; }
    void setNativeWidget(VXNativeColorPickerWidget* peer) { _native = peer; }

    QColor color() const { return _color; }
    void setColor(QColor const& color);

    // Makes this the well the shared panel drives, and shows the panel.
    void activate();
    void deactivate();
    bool isActive() const;

    // The shared colour panel, made on first use with the program's named colours offered;
    // null before.
    static QColorDialog* sharedColorPanel(bool make);
    static void closeSharedColorPanel();
    // Deactivates the wells placed directly in the widget (a view being hidden).
    static void deactivateWellsIn(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void panelChanged(QColor const& color);

    VXNativeColorPickerWidget* _native = nullptr;
    QColor _color{Qt::black};
};

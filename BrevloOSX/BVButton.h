#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>

class VXNativeButtonWidget;
class VXNativeWidgetBase;

// The control of a button peer: draws itself flat (fill, edges chosen by a mask, centred title,
// face image tinted in the colour of its state). Push buttons act on release; toggles, check
// boxes and radio buttons act on press.
class BVButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Kind { Push = 0, Toggle = 1, Check = 2, Radio = 3 };

    explicit BVButton(VXNativeButtonWidget* peer, QWidget* parent = nullptr);

    VXNativeButtonWidget* nativeWidget() const { return _native; }
    void setNativeWidget(VXNativeWidgetBase* peer);

    void setKind(int kind);
    int kind() const { return _kind; }
    void setBorderMask(unsigned int mask);
    unsigned int borderMask() const { return _borderMask; }
    // Plain, pushed, disabled, mouse-over, background, pushed background.
    void setColors(QColor plain, QColor pushed, QColor disabled, QColor mouseover, QColor background,
                   QColor pushedBackground);
    // The face; a null image clears it. Tinted copies follow the colours set before.
    void setFaceImage(QImage const& image);
    QImage const& faceImage() const { return _face; }
    bool mouseOver() const { return _mouseover; }
    // Drawn as pushed: held down, or an on toggle, check box or radio button.
    bool pushed() const;
    // Title and face tint in the present state.
    QColor currentTitleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;

private:
    void clickedByUser();
    QImage tinted(QColor const& color) const;
    QRectF fittedImageRect() const;

    VXNativeButtonWidget* _native = nullptr;
    int _kind = Push;
    unsigned int _borderMask = 15;
    QColor _plain{Qt::black};
    QColor _pushed{Qt::black};
    QColor _disabled{Qt::gray};
    QColor _mouseoverColor{Qt::black};
    QColor _background{Qt::transparent};
    QColor _pushedBackground{Qt::transparent};
    QImage _face;
    bool _mouseover = false;
};

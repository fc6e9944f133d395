#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>

class BVNativeCustomWidget;
class VXWidgetBase;

// The Qt widget of a custom-drawn core widget: draws through the owner's onDraw and turns
// mouse and key events into the owner's input hooks. Its back pointer to the peer is cleared by
// the peer's destructor, so late events of a destroyed widget reach nothing.
class BVView : public QWidget {
    Q_OBJECT
public:
    explicit BVView(BVNativeCustomWidget* peer, QWidget* parent = nullptr);

    BVNativeCustomWidget* nativeWidget() const { return _native; }
    void setNativeWidget(BVNativeCustomWidget* peer) { _native = peer; }
    // The owner widget, or null without a peer.
    VXWidgetBase* owner() const;

    // Runs the owner's action later from the event loop, also inside a modal loop; dropped when
    // the view or its peer is gone by then.
    void postAction(std::string const& sender, std::string const& message, std::string const& extra);

    // The mime type of a dragged chart tab.
    static QString tabMimeType() { return QStringLiteral("com.harrowfen.zyl4.tab"); }

    // Modifier bits of the core: 1 Shift, 2 Command/Control, 4 Option (Alt).
    static unsigned int modifierBits(Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    float pixelRatio() const;

    BVNativeCustomWidget* _native = nullptr;
    QPointF _lastMouseMove{-1e30, -1e30};
    // A press that follows a double click closely is the third click: it reports nothing.
    QElapsedTimer _sinceDoubleClick;
};

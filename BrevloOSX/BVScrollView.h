#pragma once

#include <QScrollArea>

class BVNativeCustomScrollWidget;

// The scrolling frame of a scrolling custom widget: reports scroll positions and the content
// point under the unmoved pointer to the owner.
class BVScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit BVScrollView(BVNativeCustomScrollWidget* peer, QWidget* parent = nullptr);

    BVNativeCustomScrollWidget* nativeWidget() const { return _native; }
    void setNativeWidget(BVNativeCustomScrollWidget* peer) { _native = peer; }

    float horizontalPos() const { return _horizontalPos; }
    float verticalPos() const { return _verticalPos; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void scrolled();
    void viewportResized();

    BVNativeCustomScrollWidget* _native = nullptr;
    float _horizontalPos = 0;
    float _verticalPos = 0;
    QSize _frame;                  // the frame's size at the viewport's last resize
    int _scrollBarRelayouts = 0;   // layouts asked for by scroll bars since the frame changed
    bool _relayoutPosted = false;
};

#pragma once

#include <QWidget>

class BVRootView;

// The content of a main window: holds its root views, each filling it.
class BVContentView : public QWidget {
    Q_OBJECT
public:
    explicit BVContentView(QWidget* parent = nullptr);

    void addRootView(BVRootView* view);
    // The root views in the order they were added.
    QList<BVRootView*> rootViews() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

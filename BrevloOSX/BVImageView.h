#pragma once

#include "BVImage.h"

#include <QWidget>

// The control of the image peer: shows its picture scaled into the frame, aspect kept.
class BVImageView : public QWidget {
    Q_OBJECT
public:
    explicit BVImageView(QWidget* parent = nullptr);

    BVImage& picture() { return _picture; }
    QImage image() const { return _picture.image(); }
    void setImage(QImage const& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BVImage _picture;
};

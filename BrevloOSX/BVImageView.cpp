#include "BVImageView.h"

#include <QPainter>

BVImageView::BVImageView(QWidget* parent) : QWidget(parent)
{
    // A picture that arrives later shows at once, not at the next repaint of something else.
    _picture.setDownloadedHandler([this] { update(); });
}

void BVImageView::setImage(QImage const& image)
{
    _picture.setImage(image);
    update();
}

void BVImageView::paintEvent(QPaintEvent*)
{
    QImage const shown = _picture.image();
    if (shown.isNull() || shown.width() <= 0 || shown.height() <= 0)
        return;
    QSizeF const fitted = QSizeF(shown.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    QRectF place(QPointF(0, 0), fitted);
    place.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, shown);
}

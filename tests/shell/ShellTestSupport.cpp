/*
 * Sets up and takes down a Qt-backed host widget, and compares two colours channel by channel.
 */
#include "ShellTestSupport.h"

#include "BVNativeCustomWidget.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>

HostWidget::HostWidget() : _window(new QWidget()), _peer(new BVNativeCustomWidget())
{
    _window->resize(400, 300);
    _peer->createInHost(this, _window);
    setNativeWidget(_peer);
}

HostWidget::~HostWidget()
{
    setNativeWidget(nullptr);
    delete _peer;
    delete _window;
}

int pixelDistance(QRgb a, QRgb b)
{
    // Channels 10, 20, 30, 255 against 13, 15, 30, 255 differ by 3, 5, 0, 0: the result is 5.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                     std::abs(qAlpha(a) - qAlpha(b))});
}

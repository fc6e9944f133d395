#include "BVWindowState.h"

#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

#include <QWidget>

#include <charconv>

namespace {

VXObject* makeWindowState()
{
    return new BVWindowState();
}

VXClass const registration("BVWindowState", &makeWindowState);

} // namespace

void BVWindowState::encode(VXEncoder* encoder) const
{
    if (!encoder)
        return;
    VXEncoder* state = encoder->structArchive(fieldState);
    if (!state)
        return;
    state->encode(fieldFrame, _frame);
    state->encode(fieldFullScreen, _fullScreen ? 1u : 0u);
}

bool BVWindowState::decode(VXStructValue const& value)
{
    _frame.clear();
    _fullScreen = false;
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() == fieldFrame)
            _frame = decoder.stringValue();
        else if (decoder.id() == fieldFullScreen)
            _fullScreen = decoder.unsignedValue() != 0;
    }
    return true;
}

void BVWindowState::captureWindow(QWidget const& window)
{
    QRect const frame = window.isFullScreen() ? window.normalGeometry() : window.geometry();
    char buffer[64];
    char* out = buffer;
    char* const end = buffer + sizeof buffer;
    for (int v : {frame.x(), frame.y(), frame.width(), frame.height()}) {
        if (out != buffer)
            *out++ = ' ';
        out = std::to_chars(out, end - 1, v).ptr;
    }
    _frame.assign(buffer, out);
    _fullScreen = window.isFullScreen();
}

bool BVWindowState::parseFrame(std::string const& text, int& x, int& y, int& width, int& height)
{
    int values[4] = {};
    char const* p = text.data();
    char const* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && *p == ' ')
            ++p;
        auto const result = std::from_chars(p, end, values[i]);
        if (result.ec != std::errc())
            return false;
        p = result.ptr;
    }
    while (p < end && *p == ' ')
        ++p;
    if (p != end)
        return false;
    constexpr int limit = 100000;
    for (int v : values)
        if (v < -limit || v > limit)
            return false;
    if (values[2] < 50 || values[3] < 50)
        return false;
    x = values[0];
    y = values[1];
    width = values[2];
    height = values[3];
    return true;
}

void BVWindowState::restoreWindow(QWidget& window) const
{
    int x = 0, y = 0, w = 0, h = 0;
    if (parseFrame(_frame, x, y, w, h))
        window.setGeometry(x, y, w, h);
    if (_fullScreen)
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
}

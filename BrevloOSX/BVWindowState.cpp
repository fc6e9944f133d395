/*
 * Keeps a window's place between runs as a short text and a full-screen flag. captureWindow fills
 * both from a live window, encode and decode carry them through the settings, and restoreWindow
 * applies them to a new window. The text is checked by parseFrame only when it is used, so decode
 * and setFrame accept any string and a bad one merely leaves the window's size and place alone.
 */
#include "BVWindowState.h"

#include "runtime/VXClass.h"
#include "runtime/VXDecoder.h"
#include "runtime/VXEncoder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <charconv>
#include <string_view>

namespace {

VXObject* makeWindowState()
{
    return new BVWindowState();
}

// Registers the factory under the class name during static initialisation, so the runtime can make
// the object from that name.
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
    // Both fields are reset first, so one missing from the value ends up at its default and not at
    // what an earlier decode left.
    _frame.clear();
    _fullScreen = false;
    decodeFields(value, 0);
    return true;
}

// Unknown fields are skipped, and a repeated one overwrites the earlier. The depth lets one nested
// state structure be read but none inside it, which bounds the recursion.
void BVWindowState::decodeFields(VXStructValue const& value, int depth)
{
    VXDecoder decoder(value);
    while (decoder.decodeNext()) {
        if (decoder.id() == fieldFrame && decoder.type() == VXEncoder::wireString)
            _frame = decoder.stringValue();
        else if (decoder.id() == fieldFullScreen)
            _fullScreen = decoder.unsignedValue() != 0;
        else if (decoder.id() == fieldState && decoder.type() == VXEncoder::wireStruct && depth == 0)
            // Settings written by earlier builds hold the state one structure deeper.
            decodeFields(decoder.structValue(), depth + 1);
    }
}

void BVWindowState::captureWindow(QWidget const& window)
{
    // A maximised or full-screen window keeps the frame it returns to.
    bool const maximized = window.isMaximized() && !window.isFullScreen();
    QRect frame = window.geometry();
    if ((maximized || window.isFullScreen()) && window.normalGeometry().isValid())
        frame = window.normalGeometry();
    // Four ints of at most 11 characters and three spaces need 47 bytes, so 64 are enough. A
    // maximised window with the normal frame 100, 50, 800, 600 gives "100 50 800 600 maximized".
    char buffer[64];
    char* out = buffer;
    char* const end = buffer + sizeof buffer;
    for (int v : {frame.x(), frame.y(), frame.width(), frame.height()}) {
        if (out != buffer)
            *out++ = ' ';
        out = std::to_chars(out, end - 1, v).ptr;
    }
    _frame.assign(buffer, out);
    if (maximized)
        _frame += std::string(" ") + maximizedWord;
    _fullScreen = window.isFullScreen();
}

bool BVWindowState::parseFrame(std::string const& text, int& x, int& y, int& width, int& height, bool* maximized)
{
    int values[4] = {};
    char const* p = text.data();
    char const* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && *p == ' ')
            ++p;
        // from_chars skips no blanks itself, hence the loop before it. It fails on empty text, on
        // a non-number and on a value too large for an int.
        auto const result = std::from_chars(p, end, values[i]);
        if (result.ec != std::errc())
            return false;
        p = result.ptr;
    }
    while (p < end && *p == ' ')
        ++p;
    // What follows the four numbers must be nothing or exactly this word, with no trailing blanks
    // after it.
    bool const zoomed = std::string_view(p, size_t(end - p)) == maximizedWord;
    if (p != end && !zoomed)
        return false;
    constexpr int limit = 100000;
    for (int v : values)
        if (v < -limit || v > limit)
            return false;
    // Negative positions are fine, as a screen may lie left of or above the main one; only the
    // size has a lower bound. The outputs are written after the last check, so a failed parse
    // leaves the caller's values untouched.
    if (values[2] < 50 || values[3] < 50)
        return false;
    x = values[0];
    y = values[1];
    width = values[2];
    height = values[3];
    if (maximized)
        *maximized = zoomed;
    return true;
}

void BVWindowState::restoreWindow(QWidget& window) const
{
    int x = 0, y = 0, w = 0, h = 0;
    bool maximized = false;
    if (parseFrame(_frame, x, y, w, h, &maximized)) {
        // A place on a screen that is gone (a monitor unplugged) keeps only the size.
        QRect const frame(x, y, w, h);
        bool onScreen = false;
        for (QScreen* screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(frame);
        if (onScreen)
            window.setGeometry(frame);
        else
            window.resize(w, h);
        // The geometry is set before this state, so that it becomes the frame the window returns
        // to. Adding the flag with | keeps the other state bits.
        if (maximized)
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
    if (_fullScreen)
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
}

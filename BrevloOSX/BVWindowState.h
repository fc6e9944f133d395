#pragma once

#include "home/VXWindowState.h"

#include <string>

class QWidget;

// Frame and full-screen flag of the last closed window: structure 301 with 302 (frame text)
// and 303 (full screen).
class BVWindowState : public VXWindowState {
public:
    static constexpr unsigned int fieldState = 301;
    static constexpr unsigned int fieldFrame = 302;
    static constexpr unsigned int fieldFullScreen = 303;

    void encode(VXEncoder* encoder) const override;
    bool decode(VXStructValue const& value) override;

    std::string const& frame() const { return _frame; }
    bool fullScreen() const { return _fullScreen; }
    void setFrame(std::string const& frame) { _frame = frame; }
    void setFullScreen(bool fullScreen) { _fullScreen = fullScreen; }

    // The word after the frame of a window closed maximised.
    static constexpr char const* maximizedWord = "maximized";

    // Takes the window's frame ("x y width height" in whole pixels, written the same in every
    // locale, of the normal frame, followed by "maximized" when it was) and full-screen state.
    void captureWindow(QWidget const& window);
    // Gives a window the stored frame when it is well-formed and of a sane size, and its
    // maximised state; the full-screen flag always.
    void restoreWindow(QWidget& window) const;
    // Reads a frame text; false when it is malformed.
    static bool parseFrame(std::string const& text, int& x, int& y, int& width, int& height,
                           bool* maximized = nullptr);

private:
    void decodeFields(VXStructValue const& value, int depth);

    std::string _frame;
    bool _fullScreen = false;
};

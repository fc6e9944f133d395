#pragma once

class VXCustomWidget;

// The root widget of the active window, for what opens over that window without a widget to
// open from (an alert with no parent). Windows are made above this layer: the application
// registers how their root is found. Main thread only.
class VXActiveRoot {
public:
    using Finder = VXCustomWidget* (*)();

    // Replaces the finder (null: none); the previous one is returned, so that a test can put it
    // back.
    static Finder install(Finder finder);
    // Null without a finder or without an open window.
    static VXCustomWidget* find();
};

/*
 * Gives tests a widget that writes down the calls it gets, and a root widget with a real Qt
 * window. Actions, keys, scrolls and mouse calls each append one line of text to a shared list, in
 * order of arrival, and return true. Updates and draws are kept apart from that list, so their
 * order relative to the events is not recorded.
 */
#pragma once

#include "widgets/VXCustomWidget.h"
#include "widgets/VXWidgetBase.h"

#include <QImage>

#include <string>
#include <vector>

// A core widget that records what reaches it.
class RecordingWidget : public VXCustomWidget {
public:
    RecordingWidget(char const* peerClass, VXWidgetBase* parent) : VXCustomWidget(peerClass, parent) {}
    // The flag belongs to the test and must outlive this widget; it shows the deletion without a
    // look at freed memory.
    ~RecordingWidget() override { if (destroyedFlag) *destroyedFlag = true; }

    bool action(std::string const& sender, std::string const& message, std::string const& extra) override
    {
        events.push_back("action " + sender + " " + message + " " + extra);
        return true;
    }
    bool onMouseDown(VXPoint p, unsigned int m) override { return record("down", p, m); }
    bool onMouseDoubleClick(VXPoint p, unsigned int m) override { return record("double", p, m); }
    bool onMouseUp(VXPoint p, unsigned int m) override { return record("up", p, m); }
    // A drag brings no second value, so its line always ends in 0.
    bool onMouseDrag(VXPoint p) override { return record("drag", p, 0); }
    bool onMouseMove(VXPoint p) override { return record("move", p, 0); }
    bool onKeyDown(std::string const& text) override
    {
        events.push_back("key " + text);
        return true;
    }
    bool onVerticalScroll(float position, float previous) override
    {
        // The casts cut toward zero: 12.9 is recorded as 12.
        events.push_back("vscroll " + std::to_string(int(position)) + " " + std::to_string(int(previous)));
        return true;
    }
    bool onHorizontalScroll(float position, float) override
    {
        events.push_back("hscroll " + std::to_string(int(position)));
        return true;
    }
    void onUpdateWidgets(unsigned int hints, VXObject*) override { updates.push_back(hints); }
    void onDraw(VXDrawingContext*) override { ++draws; }

    // Matches only the start of a line: "key a" also counts "key ab", and an empty prefix counts
    // every event.
    size_t count(std::string const& prefix) const
    {
        size_t n = 0;
        for (auto const& e : events)
            if (e.rfind(prefix, 0) == 0)
                ++n;
        return n;
    }

    std::vector<std::string> events;
    std::vector<unsigned int> updates;
    int draws = 0;
    bool* destroyedFlag = nullptr;

private:
    bool record(char const* what, VXPoint p, unsigned int m)
    {
        // A press at 10,5 with m of 1 becomes "down 10,5 1".
        events.push_back(std::string(what) + " " + std::to_string(int(p.x())) + "," + std::to_string(int(p.y())) + " " +
                         std::to_string(m));
        return true;
    }
};

// A root widget without a peer of its own, hosted in a plain Qt window.
class HostWidget : public VXWidgetBase {
public:
    HostWidget();
    ~HostWidget() override;

    class QWidget* window() const { return _window; }

private:
    class QWidget* _window = nullptr;
    class BVNativeCustomWidget* _peer = nullptr;
};

// Colour distance of two pixels: the largest channel difference.
int pixelDistance(QRgb a, QRgb b);

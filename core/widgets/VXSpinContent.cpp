/*
 * Animates a ring of spokes with a ticker thread and a drawing routine that share little more than
 * an atomic step. The ticker calls bump(), which advances the step and posts a "redraw" action
 * through the widget; draw() later reads the step and derives each spoke's opacity from it.
 * start() and stop() own the ticker.
 */
#include "widgets/VXSpinContent.h"

#include "runtime/VXPlatform.h"
#include "widgets/VXCustomWidget.h"
#include "widgets/VXSpinThread.h"

#include <cmath>
#include <numbers>
#include <vector>

// Standard rotation: the offset (0, -16) turned by pi/2 becomes (16, 0), so with y growing
// downward a positive angle turns clockwise.
VXPoint rotatePoint(VXPoint centre, VXPoint point, float angle)
{
    float const dx = point.x() - centre.x();
    float const dy = point.y() - centre.y();
    float const c = static_cast<float>(std::cos(static_cast<double>(angle)));
    float const s = static_cast<float>(std::sin(static_cast<double>(angle)));
    return VXPoint(centre.x() + dx * c - dy * s, centre.y() + dx * s + dy * c);
}

VXSpinContent::VXSpinContent(VXContent* parent, VXCustomWidget* widget) : VXContent(parent), _widget(widget)
{
    if (VXPlatform* app = theVXPlatform()) {
        _spinnerColor = app->color(VXPlatform::ColorText);
        VXColor background = app->color(VXPlatform::ColorBackground);
        background.setAlpha(0.5f);
        setBackgroundColor(background, false);
    }
    if (_widget)
        _widgetTag = _widget->tag();
    // Must come last: the ticker runs at once and reads the widget pointer and the tag from its
    // own thread.
    start();
}

VXSpinContent::~VXSpinContent()
{
    stop();
}

void VXSpinContent::start()
{
    if (!_ticker)
        _ticker = new VXSpinThread(this);
}

void VXSpinContent::stop()
{
    if (!_ticker)
        return;
    _ticker->quitAndWait();
    delete _ticker;
    // Cleared so that a repeated stop(), including the destructor's, does nothing and start() can
    // make a new ticker.
    _ticker = nullptr;
}

void VXSpinContent::bump()
{
    unsigned int current = _step.load();
    // A failed exchange reloads current, so each retry computes from the latest value. The step
    // stays within 0 to 11 and wraps from 11 to 0.
    while (!_step.compare_exchange_weak(current, (current + 1) % _spokeCount)) {
    }
    // The widget outlives the ticker (its destructor stops it), and dispatchGuiAction only
    // hands the action to the peer, which delivers it on the main thread or drops it.
    if (_widget)
        _widget->dispatchGuiAction(_widgetTag, "redraw", "");
}

void VXSpinContent::draw(VXDrawingContext* context)
{
    if (!context)
        return;
    VXContent::draw(context);
    if (!visible())
        return;

    unsigned int const n = _spokeCount;
    unsigned int const step = _step.load();
    std::vector<float> alphas(n);
    float a = _spinnerColor.alpha();
    for (unsigned int i = 0; i < n; ++i) {
        // The brightest spoke is at step and the ones behind it fade by a fifth each. With step 2
        // of 12, spoke 2 gets the full alpha, spoke 1 gets 0.8 of it, spoke 0 gets 0.64 and spoke
        // 11 gets 0.512. Adding n first keeps the unsigned subtraction from wrapping.
        alphas[(step + n - i) % n] = a;
        a *= 0.8f;
    }

    VXRect const& frame = rect();
    float const s = _spinnerSize;
    VXPoint const centre((frame.width() - s) / 2 + s / 2, (frame.height() - s) / 2 + s / 2);
    context->setLineWidth(s * 0.09f);
    VXPoint const from(centre.x(), centre.y() - 0.3f * s);
    VXPoint const to(centre.x(), centre.y() - 0.5f * s);
    for (unsigned int j = 0; j < n; ++j) {
        // Spoke 0 stands at 30 degrees and spoke 11 at a full turn, back on the unrotated line.
        float const angle = static_cast<float>((j + 1) * 2 * std::numbers::pi / n);
        VXColor colour = _spinnerColor;
        colour.setAlpha(alphas[j]);
        context->setLineColor(colour);
        context->drawLine(rotatePoint(centre, from, angle), rotatePoint(centre, to, angle));
    }
}

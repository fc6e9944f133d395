/*
 * Shares one rect between two panes and a splitter, side by side or one above the other. The
 * extents along the split axis live in _firstRect and _secondRect: setters, drags and restores
 * write them and end in layoutAsSet, while layoutThis fits them to the room through calculateSplit
 * and places the panes. What a kept pane loses to a small container is noted in _gaveWay and asked
 * for again at the next layout. The remembered extents hold the last unsqueezed split for
 * restorePanes.
 */
#include "widgets/VXTwoUpWidget.h"

#include "runtime/VXPlatform.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"
#include "widgets/VXSplitterWidget.h"

#include <algorithm>
#include <cmath>

VXTwoUpWidget::VXTwoUpWidget(VXCustomWidget* parent, Orientation orientation, Maintain maintain)
    : VXCustomWidget("BVNativeCustomWidget", parent), _orientation(orientation), _maintain(maintain)
{
    VXPlatform* app = theVXPlatform();
    VXFont const* standard = app ? app->font(100, false, false, false) : nullptr;
    float const lineHeight = standard ? standard->lineHeight() : 0.0f;
    // A line height of 12 gives a splitter of 7 and a minimum pane of 60. Without a font both are
    // 0, and an extent of 0 then no longer counts as collapsed.
    _splitterThickness = roundToFloat(0.58333f * lineHeight, 0);
    _minimumPaneSize = roundToFloat(5 * lineHeight, 0);
    _splitter = new VXSplitterWidget(this);
    _splitter->setTag("splitter");
}

VXTwoUpWidget::~VXTwoUpWidget() = default;

void VXTwoUpWidget::setTag(std::string const& tag)
{
    VXCustomWidget::setTag(tag);
    if (_splitter)
        _splitter->setTag(tag);
}

float VXTwoUpWidget::extentOf(VXRect const& rect) const
{
    return _orientation == Horizontal ? rect.width() : rect.height();
}

void VXTwoUpWidget::setExtent(VXRect& rect, float extent) const
{
    if (_orientation == Horizontal)
        rect.setWidth(extent);
    else
        rect.setHeight(extent);
}

float VXTwoUpWidget::interiorExtent() const
{
    return extentOf(interiorRect());
}

void VXTwoUpWidget::sendChanged()
{
    action(tag(), "changed", "");
}

float VXTwoUpWidget::firstDimension() const
{
    return extentOf(_firstRect);
}

float VXTwoUpWidget::secondDimension() const
{
    return extentOf(_secondRect);
}

// Adds back what the kept pane lost to a small container: 400 shown with 100 given way makes 500.
float VXTwoUpWidget::preferredFirstDimension() const
{
    return firstDimension() + (_maintain == MaintainFirst ? _gaveWay : 0.0f);
}

float VXTwoUpWidget::preferredSecondDimension() const
{
    return secondDimension() + (_maintain == MaintainSecond ? _gaveWay : 0.0f);
}

float VXTwoUpWidget::wantedExtent() const
{
    bool const firstShown = _first && !firstCollapsed();
    bool const secondShown = _second && !secondCollapsed();
    if (firstShown && secondShown) {
        // The kept pane counts with its preferred extent, the other with its remembered one, which
        // a squeeze leaves alone. When neither is kept, both count as they stand now.
        float const first = _maintain == MaintainSecond ? std::max(_rememberedFirst, _minimumPaneSize)
                                                         : preferredFirstDimension();
        float const second = _maintain == MaintainFirst ? std::max(_rememberedSecond, _minimumPaneSize)
                                                         : preferredSecondDimension();
        return first + _splitterThickness + second;
    }
    if (firstShown)
        return preferredFirstDimension();
    if (secondShown)
        return preferredSecondDimension();
    return 0;
}

// With a minimum of 60 and a splitter of 7, two open panes need 127; one or none needs 60.
float VXTwoUpWidget::minimumExtent() const
{
    bool const firstShown = _first && !firstCollapsed();
    bool const secondShown = _second && !secondCollapsed();
    if (firstShown && secondShown)
        return 2 * _minimumPaneSize + _splitterThickness;
    return _minimumPaneSize;
}

void VXTwoUpWidget::otherPaneNeeds(VXWidgetBase const* other, float remembered, float& wanted, float& least) const
{
    // A nested split along the same axis divides the same room, so it answers for its own panes.
    // Across the axis its split does not matter and the remembered extent counts.
    auto const* split = dynamic_cast<VXTwoUpWidget const*>(other);
    if (split && split->_orientation == _orientation) {
        wanted = split->wantedExtent();
        least = split->minimumExtent();
    } else {
        wanted = remembered;
        least = _minimumPaneSize;
    }
    wanted = std::max(wanted, least);
}

float VXTwoUpWidget::ratio() const
{
    float const sum = firstDimension() + secondDimension();
    // As calculateSplit: no extents, no ratio to speak of.
    return sum > 0 ? firstDimension() / sum : 0.5f;
}

// True for a hidden pane whatever its extent; a missing pane is judged by extent alone.
bool VXTwoUpWidget::firstCollapsed() const
{
    return (_first && !_first->visible()) || firstDimension() < _minimumPaneSize;
}

bool VXTwoUpWidget::secondCollapsed() const
{
    return (_second && !_second->visible()) || secondDimension() < _minimumPaneSize;
}

// The old pane is only hidden, not deleted. The new one is shown and placed at this point only if
// it is already a child of this widget.
void VXTwoUpWidget::setFirst(VXWidgetBase* widget)
{
    if (widget == _first)
        return;
    if (_first)
        _first->setVisible(false);
    _first = widget;
    if (_first && _first->parent() == this) {
        _first->setExteriorRect(_firstRect);
        _first->setVisible(true);
    }
    layout(false);
}

// Unlike the first pane, the second is also told of the change through its own "hide" and "show"
// actions.
void VXTwoUpWidget::setSecond(VXWidgetBase* widget)
{
    if (widget == _second)
        return;
    if (_second) {
        _second->setVisible(false);
        _second->action(_second->tag(), "hide", "");
    }
    _second = widget;
    if (_second && _second->parent() == this) {
        _second->setExteriorRect(_secondRect);
        _second->setVisible(true);
        _second->action(_second->tag(), "show", "");
    }
    layout(false);
}

void VXTwoUpWidget::calculateSplit(VXRect const& interior, VXRect& firstRect, VXRect& secondRect) const
{
    float const available = extentOf(interior) - _splitterThickness;
    float firstExtent = extentOf(firstRect);
    float secondExtent = extentOf(secondRect);
    // A kept pane gives way when the other would fall below what it wants: both then share the
    // room in proportion to what they want, neither below its minimum. A collapsed kept pane
    // stays collapsed.
    auto const giveWay = [&](float kept, VXWidgetBase const* other, float remembered) {
        // Only a container's resize makes it give way: what the user sets or drags (also a pane
        // dragged shut) stays as set.
        if (!other || kept < _minimumPaneSize || _setting || _otherHeldShut)
            return kept;
        float wanted = 0, least = 0;
        otherPaneNeeds(other, remembered, wanted, least);
        // The kept pane stays whole when the rest suffices, and also when the room cannot hold
        // both minimums; the other then gets less than its least. Past this test the upper bound
        // of the clamp is never below the lower one, which std::clamp requires.
        if (available - kept >= wanted || available < _minimumPaneSize + least)
            return kept;
        // With 600 available, 500 kept, 250 wanted and minimums of 100, the share is 600 * 500 /
        // 750 = 400, and the other pane gets 200.
        float const share = roundToFloat(available * kept / (kept + wanted), 0);
        return std::clamp(share, _minimumPaneSize, std::min(kept, available - least));
    };
    switch (_maintain) {
    case MaintainFirst:
        firstExtent = giveWay(firstExtent, _second, _rememberedSecond);
        secondExtent = std::max(0.0f, available - firstExtent);
        break;
    case MaintainSecond:
        secondExtent = giveWay(secondExtent, _first, _rememberedFirst);
        firstExtent = std::max(0.0f, available - secondExtent);
        break;
    default: {
        // Extents of 100 and 300 with only 200 available become 50 and 150. The second takes the
        // remainder, so rounding leaves no gap.
        float const sum = firstExtent + secondExtent;
        float const r = sum > 0 ? firstExtent / sum : 0.5f;
        firstExtent = roundToFloat(available * r, 0);
        secondExtent = std::max(0.0f, available - firstExtent);
        break;
    }
    }
    setExtent(firstRect, firstExtent);
    setExtent(secondRect, secondExtent);
}

void VXTwoUpWidget::layoutThis()
{
    bool const wasFirstCollapsed = firstCollapsed();
    bool const wasSecondCollapsed = secondCollapsed();
    VXRect const R = layoutRect();
    bool const horizontal = _orientation == Horizontal;

    if (!_first || !_second) {
        _splitter->setVisible(false);
        if (VXWidgetBase* only = _first ? _first : _second) {
            only->setVisible(true);
            only->setExteriorRect(R);
        }
    } else {
        // Across the split axis both panes take the whole interior.
        if (horizontal) {
            _firstRect.setY(0);
            _secondRect.setY(0);
            _firstRect.setHeight(R.height());
            _secondRect.setHeight(R.height());
        } else {
            _firstRect.setX(0);
            _secondRect.setX(0);
            _firstRect.setWidth(R.width());
            _secondRect.setWidth(R.width());
        }
        if (_splitterThickness >= extentOf(R)) {
            _splitter->setVisible(false);
            _first->setVisible(false);
            _second->setVisible(false);
        } else {
            // The kept pane wants back what it gave way last time.
            VXRect* kept = _maintain == MaintainFirst ? &_firstRect : _maintain == MaintainSecond ? &_secondRect : nullptr;
            float wanted = 0;
            if (kept) {
                // A pane at 400 that gave way 100 asks for 500 again; if 900 is now available and
                // the other wants 250, it gets all 500 and _gaveWay drops to 0.
                wanted = extentOf(*kept) + _gaveWay;
                setExtent(*kept, wanted);
            }
            calculateSplit(R, _firstRect, _secondRect);
            _gaveWay = kept ? std::max(0.0f, wanted - extentOf(*kept)) : 0.0f;
            _splitter->setVisible(true);
            VXRect S = R;
            if (horizontal) {
                S.setWidth(_splitterThickness);
                S.setX(_firstRect.x() + firstDimension());
            } else {
                S.setHeight(_splitterThickness);
                S.setY(_firstRect.y() + firstDimension());
            }
            // Tested first, so when both panes are too small the second is the one hidden. The
            // first gets the whole rect as its exterior, while _firstRect keeps the calculated
            // extent.
            if (secondDimension() < _minimumPaneSize) {
                _first->setExteriorRect(R);
                if (!horizontal)
                    _first->setVisible(true);
                _second->setVisible(false);
                if (horizontal) {
                    S.setWidth(0);
                    S.setX(0);
                } else {
                    S.setHeight(0);
                    S.setY(0);
                }
            } else if (firstDimension() < _minimumPaneSize) {
                _first->setVisible(false);
                _second->setExteriorRect(R);
                if (horizontal) {
                    S.setWidth(0);
                    S.setX(0);
                } else {
                    S.setHeight(0);
                    S.setY(0);
                }
            } else {
                _first->setVisible(true);
                _second->setVisible(true);
                if (horizontal) {
                    _firstRect.setX(0);
                    _first->setExteriorRect(_firstRect);
                    // The second pane starts after the splitter and takes the rest: a width of 407
                    // with a first pane of 150 and a splitter of 7 gives x 157 and width 250.
                    _secondRect.setX(S.x() + S.width());
                    _secondRect.setWidth(R.width() - _secondRect.x());
                } else {
                    _firstRect.setY(0);
                    _first->setExteriorRect(_firstRect);
                    _secondRect.setY(S.y() + S.height());
                    _secondRect.setHeight(R.height() - _secondRect.y());
                }
                _second->setExteriorRect(_secondRect);
                // Extents squeezed by a small container are not what the panes want.
                if (!_dragging && _gaveWay <= 0) {
                    _rememberedFirst = firstDimension();
                    _rememberedSecond = secondDimension();
                }
            }
            _splitter->setExteriorRect(S);
        }
    }
    if (firstCollapsed() != wasFirstCollapsed || secondCollapsed() != wasSecondCollapsed)
        sendChanged();
}

void VXTwoUpWidget::setFirstDimension(float extent)
{
    // Both extents are written, since calculateSplit starts from a different one in each mode. An
    // extent past the room leaves 0 for the second pane.
    float const first = roundToFloat(extent, 0);
    setExtent(_firstRect, first);
    setExtent(_secondRect, std::max(0.0f, interiorExtent() - _splitterThickness - first));
    layoutAsSet();
}

void VXTwoUpWidget::setSecondDimension(float extent)
{
    float const second = roundToFloat(extent, 0);
    setExtent(_secondRect, second);
    setExtent(_firstRect, std::max(0.0f, interiorExtent() - _splitterThickness - second));
    layoutAsSet();
}

void VXTwoUpWidget::setRatio(float ratio)
{
    float r = std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
    float const interior = interiorExtent();
    if (interior > _splitterThickness) {
        float const available = interior - _splitterThickness;
        setExtent(_firstRect, available * r);
        setExtent(_secondRect, available - available * r);
    } else {
        // Without room yet, the ratio itself is stored: 0.3 and 0.7 add up to 1, so the
        // proportional split can work from them once there is room.
        setExtent(_firstRect, r);
        setExtent(_secondRect, 1 - r);
    }
    layoutAsSet();
}

void VXTwoUpWidget::collapseFirst()
{
    if (!_first || !_second || firstCollapsed())
        return;
    // The second pane is opened before the first is shut, so that both are not closed at once.
    if (secondCollapsed()) {
        restoreSecond();
        layoutAsSet();
    }
    setExtent(_firstRect, 0);
    layoutAsSet();
    sendChanged();
}

void VXTwoUpWidget::collapseSecond()
{
    if (!_first || !_second || secondCollapsed())
        return;
    if (firstCollapsed()) {
        restoreFirst();
        layoutAsSet();
    }
    setExtent(_secondRect, 0);
    layoutAsSet();
    sendChanged();
}

void VXTwoUpWidget::restorePanes(VXRect& restored, VXRect& other)
{
    // Keeps calculateSplit from squeezing the kept pane; layoutAsSet clears the flag again.
    _setting = true;
    setExtent(_firstRect, _rememberedFirst);
    setExtent(_secondRect, _rememberedSecond);
    calculateSplit(interiorRect(), _firstRect, _secondRect);
    // The present room can leave the restored pane too little: 0 and 400 with a minimum of 60
    // become 60 and 340.
    if (extentOf(restored) < _minimumPaneSize) {
        setExtent(restored, _minimumPaneSize);
        setExtent(other, std::max(0.0f, extentOf(other) - _minimumPaneSize));
    }
    layoutAsSet();
    sendChanged();
}

void VXTwoUpWidget::layoutAsSet()
{
    // What is set now replaces the older wish; a leftover 50 would turn a kept pane set to 150
    // into 200 in layoutThis.
    _gaveWay = 0;
    _setting = true;
    layout(false);
    _setting = false;
    // A pane dragged shut in a container of real size stays shut when the container is resized.
    bool const otherShut = _maintain == MaintainFirst ? secondCollapsed() : _maintain == MaintainSecond && firstCollapsed();
    // In a smaller container a pane may be shut for lack of room alone, so the flag then keeps its
    // last value.
    if (interiorExtent() > _splitterThickness + 2 * _minimumPaneSize)
        _otherHeldShut = otherShut;
}

void VXTwoUpWidget::restoreFirst()
{
    if (!_first || !_second || !firstCollapsed())
        return;
    restorePanes(_firstRect, _secondRect);
}

void VXTwoUpWidget::restoreSecond()
{
    if (!_first || !_second || !secondCollapsed())
        return;
    restorePanes(_secondRect, _firstRect);
}

void VXTwoUpWidget::beginDragSplitter()
{
    _dragging = true;
}

void VXTwoUpWidget::dragSplitterTo(float position)
{
    // The position is taken as the first pane's extent.
    setFirstDimension(position);
}

void VXTwoUpWidget::endDragSplitter()
{
    // Cleared before the layout, so that layoutThis can remember the final extents.
    _dragging = false;
    layoutAsSet();
    sendChanged();
}

void VXTwoUpWidget::splitterDoubleClicked()
{
    action(tag(), "doubleclicked", "");
}

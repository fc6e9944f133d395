/*
 * Builds the strip's child widgets once, then keeps the tiles and the positions of the children
 * current. setMainBarDocument() and matching hints in onUpdateWidgets() both lead to
 * updateAthleteInfo(), which fills the tiles from the athlete document and its item in the home
 * document's cache, then asks for a layout. layoutThis() works on one shared free rectangle:
 * widgets and gaps cut their share from its left or right edge, and the information widget gets
 * what remains. The athlete is held by plain pointer and not owned.
 */
#include "homepages/VXMainBarWidget.h"

#include "athlete/VXAthleteDocument.h"
#include "home/VXAthleteCacheItem.h"
#include "home/VXHomeDocument.h"
#include "homepages/VXAthleteInfoWidget.h"
#include "workout/VXDocumentHost.h"
#include "runtime/VXHints.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "vocabulary/VXGlobals.h"
#include "runtime/VXNumbers.h"
#include "vocabulary/VXUnits.h"
#include "widgets/VXBevelContent.h"
#include "widgets/VXFont.h"

#include <cmath>

namespace {

constexpr unsigned int kRefreshHints = HINT_UNITSCHANGED | HINT_DOCUMENTCHANGED | HINT_PMCMETRICS | HINT_ATHLETECHANGED;

bool isSet(double value)
{
    return value != vxunits::kNA;
}

// Without units for the variable, the rounding argument is not used: kNA becomes "--" and other
// values go to the nearest whole number, halves away from zero, so 41.5 gives "42" and -2.5 gives
// "-3".
std::string formatFigure(VXAthleteDocument const* athlete, std::string const& key, double value, int rounding)
{
    VXUnits const* units = athlete->unitsForVariable(key);
    if (units)
        return units->format(value, rounding);
    return value == vxunits::kNA ? "--" : std::to_string(static_cast<long long>(std::llround(value)));
}

VXButtonWidget* makeButton(VXMainBarWidget* bar, char const* tag, char const* image, bool toggle)
{
    auto* button = new VXButtonWidget(bar);
    button->setTag(tag);
    button->setImageUsingResource(image);
    button->setBorderMask(0);
    if (toggle)
        button->setType(ButtonToggle);
    button->sizeToContent();
    return button;
}

// The widget's size as it is laid out: buttons scaled to the button height.
VXSize placedSize(VXWidgetBase* widget, float buttonHeight)
{
    VXSize size = widget->interiorRect().size();
    if (dynamic_cast<VXButtonWidget*>(widget)) {
        // Keeps the button's proportions: 30 by 20 at height 16 becomes 16 * 30 / 20 = 24 wide. A
        // height of 0 gives width 0 instead of a division by zero.
        float const width = size.height() > 0 ? buttonHeight * size.width() / size.height() : 0;
        size = VXSize(width, buttonHeight);
    }
    return size;
}

// The unit for the gaps in layoutThis(). Without an application or font it is 0 and the gaps
// vanish.
float standardAverageWidth()
{
    VXDocumentHost* app = theDocumentHost();
    VXFont const* font = app ? app->font(100, false, false, false) : nullptr;
    return font ? roundUpToFloat(font->averageWidth()) : 0;
}

float buttonHeight()
{
    VXDocumentHost* app = theDocumentHost();
    VXFont const* font = app ? app->font(140, false, false, false) : nullptr;
    return font ? roundToFloat(font->lineHeight(), 0) : 0;
}

} // namespace

VXMainBarWidget::VXMainBarWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    createBar();
}

VXMainBarWidget::~VXMainBarWidget() = default;

void VXMainBarWidget::createBar()
{
    setContent(new VXBevelContent(nullptr));
    _backButton = makeButton(this, "backbutton", "BackButton.png", false);
    _info = new VXAthleteInfoWidget(this);
    _info->setTag("athleteinfo");
    _branding = new VXStaticWidget(this);
    _branding->setImageUsingResource("branding.pdf", colorClear);
    VXSize const image = _branding->imageSize();
    // placedSize() takes the size of a widget that is not a button from its current rectangle, so
    // the image size has to be set here.
    _branding->setExteriorRect(VXRect(0, 0, image.width(), image.height()));
    _burgerButton = makeButton(this, "burgerbutton", "SettingsButton.png", false);
    _splitRight = makeButton(this, "splitright", "SplitRight.png", true);
    _splitBottom = makeButton(this, "splitbottom", "SplitBottom.png", true);
    _splitLeft = makeButton(this, "splitleft", "SplitLeft.png", true);
    onUpdateColors();
}

void VXMainBarWidget::setMainBarDocument(VXAthleteDocument* athlete, bool showBackButton)
{
    _athlete = athlete;
    _showBackButton = showBackButton;
    // Both fields are set first, because the update leads to a layout and layoutThis() reads
    // _showBackButton.
    updateAthleteInfo();
}

void VXMainBarWidget::clearMouseover()
{
    if (_info)
        _info->clearMouseover();
}

// Alert bounds are tested before warning bounds, because the first match wins and a figure beyond
// both must count as an alert. With alert low -30, warn low -10 and no high bounds, -35 is an
// alert, -20 a warning and -10 nothing: a figure equal to a bound is still inside.
int VXMainBarWidget::metricState(double figure, double alertLow, double alertHigh, double warnLow, double warnHigh)
{
    // A figure that is not available is no reading at all, not a figure above every bound.
    if (!isSet(figure))
        return VXAthleteInfoWidget::AlertNone;
    if (isSet(alertLow) && figure < alertLow)
        return VXAthleteInfoWidget::AlertAlert;
    if (isSet(alertHigh) && figure > alertHigh)
        return VXAthleteInfoWidget::AlertAlert;
    if (isSet(warnLow) && figure < warnLow)
        return VXAthleteInfoWidget::AlertWarning;
    if (isSet(warnHigh) && figure > warnHigh)
        return VXAthleteInfoWidget::AlertWarning;
    return VXAthleteInfoWidget::AlertNone;
}

// Needs a non-null _athlete and the cache lock held by the caller. The first four tiles take their
// text from the athlete document and their alert state from the cached item; the other four take
// their figure from the item and carry no alert state.
void VXMainBarWidget::setTiles(VXAthleteCacheItem const& item)
{
    using Info = VXAthleteInfoWidget;
    VXAthleteDocument const* a = _athlete;
    auto state = [](int value) { return static_cast<Info::MetricAlert>(value); };
    _info->setMetric(Info::CTL, formatFigure(a, vTL, a->metric(mCTL), 0),
                     state(metricState(item.ctl(), a->ctlAlertLow(), a->ctlAlertHigh(), a->ctlWarnLow(), a->ctlWarnHigh())));
    _info->setMetric(Info::ATL, formatFigure(a, vTL, a->metric(mATL), 0),
                     state(metricState(item.atl(), a->atlAlertLow(), a->atlAlertHigh(), a->atlWarnLow(), a->atlWarnHigh())));
    _info->setMetric(Info::TSB, formatFigure(a, vTL, a->metric(mTSB), 0),
                     state(metricState(item.tsb(), a->tsbAlertLow(), a->tsbAlertHigh(), a->tsbWarnLow(), a->tsbWarnHigh())));
    _info->setMetric(Info::RAMP, formatFigure(a, vRAMP, a->metric(mRAMP), -1),
                     state(metricState(item.ramp(), a->rampAlertLow(), a->rampAlertHigh(), a->rampWarnLow(),
                                       a->rampWarnHigh())));
    _info->setMetric(Info::PMAX, formatFigure(a, kPOWER, item.pmax(), 0), Info::AlertNone);
    _info->setMetric(Info::FRC, formatFigure(a, vFRC, item.frc(), -1), Info::AlertNone);
    _info->setMetric(Info::MFTP, formatFigure(a, vSFTP, item.mftp(), 0), Info::AlertNone);
    _info->setMetric(Info::SFTP, formatFigure(a, vSFTP, item.sftp(), 0), Info::AlertNone);
}

void VXMainBarWidget::updateAthleteInfo()
{
    VXDocumentHost* app = theDocumentHost();
    VXHomeDocument* home = app ? app->homeDocument() : nullptr;
    if (!_info || !home)
        return;
    // The lock covers both the search and the use of the item it returns, which belongs to the
    // cache. A return added before the unlock would leave the cache locked.
    home->lockAthleteCache();
    if (!_athlete) {
        _info->clear();
    } else {
        _info->setName(_athlete->formattedName());
        if (VXAthleteCacheItem const* item = home->findAthleteByAbsolutePath(_athlete->absolutePath()))
            setTiles(*item);
    }
    home->unlockAthleteCache();
    onUpdateColors();
    layout(false);
}

void VXMainBarWidget::onUpdateWidgets(unsigned int hints, VXObject* extra)
{
    VXDocumentHost* app = theDocumentHost();
    // Off the main thread the call is dropped whole, before the base class sees the hints, because
    // widgets belong to the main thread.
    if (!app || !app->isMainThread())
        return;
    VXCustomWidget::onUpdateWidgets(hints, extra);
    if (hints & kRefreshHints)
        updateAthleteInfo();
}

// --- Layout ---

void VXMainBarWidget::addSpaceLeft(float space)
{
    VXRect& free = layoutRectField();
    // Takes at most what is free: 20 asked of 12 leaves a width of 0, not -8.
    float const width = std::min(space, free.width());
    free.subtractRect(VXRect(free.x(), free.y(), width, free.height()));
}

void VXMainBarWidget::addSpaceRight(float space)
{
    VXRect& free = layoutRectField();
    float const width = std::min(space, free.width());
    // The strip is measured from the right edge: with x 10, width 100 and space 20 it starts at
    // 90.
    free.subtractRect(VXRect(free.x() + free.width() - width, free.y(), width, free.height()));
}

void VXMainBarWidget::layoutWidgetLeft(VXWidgetBase* widget)
{
    VXRect const& free = layoutRect();
    VXSize const size = placedSize(widget, buttonHeight());
    // A widget that does not fit is hidden and takes no space, so a narrower one placed later may
    // still fit.
    if (size.width() > free.width()) {
        widget->setVisible(false);
        return;
    }
    widget->setVisible(true);
    // Dividing by 2.2 instead of 2 sets the widget a little above the middle: a height of 44 with
    // a 22 high button gives y 10, where the centre would be 11.
    widget->setExteriorRect(
        VXRect(free.x(), (free.height() - size.height()) / 2.2f, size.width(), size.height()));
    addSpaceLeft(size.width());
}

void VXMainBarWidget::layoutWidgetRight(VXWidgetBase* widget)
{
    VXRect const& free = layoutRect();
    float const height = buttonHeight();
    VXSize const size = placedSize(widget, height);
    if (size.width() > free.width()) {
        widget->setVisible(false);
        return;
    }
    widget->setVisible(true);
    float const x = free.x() + free.width() - size.width();
    float const y = dynamic_cast<VXButtonWidget*>(widget) ? (free.height() - height) / 2.2f : 0;
    widget->setExteriorRect(VXRect(x, y, size.width(), size.height()));
    addSpaceRight(size.width());
}

void VXMainBarWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    float const a = standardAverageWidth();
    addSpaceLeft(0.5f * a);
    addSpaceRight(0.5f * a);
    addSpaceLeft(1.5f * a);
    if (_backButton) {
        if (_showBackButton) {
            layoutWidgetLeft(_backButton);
            addSpaceLeft(2 * a);
            _backButton->setVisible(true);
        } else {
            _backButton->setVisible(false);
        }
    }
    addSpaceRight(1.5f * a);
    if (_burgerButton) {
        layoutWidgetRight(_burgerButton);
        addSpaceRight(3 * a);
    }
    // Placed from the right edge inwards, so the earlier ones have first claim on the room in a
    // narrow bar. A hidden widget still costs its gap.
    for (VXWidgetBase* widget : {static_cast<VXWidgetBase*>(_splitRight), static_cast<VXWidgetBase*>(_splitBottom),
                                 static_cast<VXWidgetBase*>(_splitLeft), static_cast<VXWidgetBase*>(_branding)}) {
        if (!widget)
            continue;
        layoutWidgetRight(widget);
        addSpaceRight(2 * a);
    }
    // Has to come last, as it takes whatever the others have left.
    if (_info) {
        VXRect const& free = layoutRect();
        if (free.width() > 0) {
            _info->setVisible(true);
            _info->setExteriorRect(free);
        } else {
            _info->setVisible(false);
        }
    }
}

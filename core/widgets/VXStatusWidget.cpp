/*
 * Shows the state of a running job as a title, a progress bar, a message and a cancel button. The
 * setters write straight into the child widgets, while the heading and the details text are also
 * kept here for the details dialog. Clicks come back through the action map: the texts open that
 * dialog, and the button is passed to the parent as an action of this panel. Errors and notices
 * hide the progress bar, and the next setPos() brings it back.
 */
#include "widgets/VXStatusWidget.h"

#include "dialogs/VXDetailsPage.h"
#include "runtime/VXPlatform.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXStaticWidget.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXBevelContent.h"
#include "widgets/VXFont.h"
#include "widgets/VXStatusProgressWidget.h"

// The sender names must match the tags given to the children in the constructor, or their clicks
// no longer reach these handlers.
VX_BEGIN_ACTIONMAP(VXStatusWidget, VXCustomWidget)
VX_ACTION("statusbutton", "clicked", onCancelButton)
VX_ACTION("statustitle", "clicked", onTextClicked)
VX_ACTION("statusmessage", "clicked", onTextClicked)
VX_END_ACTIONMAP()

namespace {

VXColor appColour(VXPlatform::ColorEnum index)
{
    VXPlatform* app = theVXPlatform();
    return app ? app->color(index) : colorBlack;
}

VXFont const* appFont(float size)
{
    VXPlatform* app = theVXPlatform();
    return app ? app->font(size, false, false, false) : nullptr;
}

} // namespace

VXStatusWidget::VXStatusWidget(VXCustomWidget* parent) : VXCustomWidget("BVNativeCustomWidget", parent)
{
    setContent(new VXBevelContent(nullptr));
    _title = new VXStaticWidget(this);
    _title->setTag("statustitle");
    _title->setFont(appFont(120));
    _progress = new VXStatusProgressWidget(this);
    _cancel = new VXButtonWidget(this);
    _cancel->setImageUsingResource("cancel.png");
    _cancel->setTag("statusbutton");
    _message = new VXStaticWidget(this);
    _message->setTag("statusmessage");
    _message->setFont(appFont(100));
    // Runs after the children exist, so that they get their first colours here.
    onUpdateColors();
}

VXStatusWidget::~VXStatusWidget() = default;

void VXStatusWidget::setTitle(std::string const& text)
{
    _heading = text;
    if (!_title)
        return;
    // Sets the normal colour again, because setError() may have left the title in the error
    // colour.
    _title->setTextColor(appColour(VXPlatform::ColorText), false);
    _title->setText(text);
}

void VXStatusWidget::setMessage(std::string const& text)
{
    if (!_message)
        return;
    _message->setTextColor(appColour(VXPlatform::ColorText), false);
    _message->setText(text);
}

// Replaces the title on screen but not _heading, so the details dialog still opens under the job's
// own heading. The replaced title stays until the next setTitle().
void VXStatusWidget::setError(std::string const& text)
{
    if (!_message)
        return;
    if (_title) {
        _title->setTextColor(appColour(VXPlatform::ColorErrorText), false);
        _title->setText("An error occurred.");
    }
    _message->setTextColor(appColour(VXPlatform::ColorErrorText), false);
    _message->setText(text);
    if (_progress)
        _progress->setVisible(false);
}

// Ends the progress display without the error look: the title keeps its text and colour.
void VXStatusWidget::setNotice(std::string const& text)
{
    setMessage(text);
    if (_progress)
        _progress->setVisible(false);
}

void VXStatusWidget::setDetails(std::string const& text)
{
    // Stays until replaced, whatever the title or message become; an empty text turns the dialog
    // off.
    _details = text;
}

bool VXStatusWidget::showDetails()
{
    if (_details.empty())
        return false;
    // Over the whole window, as the window's other dialogs are.
    VXWidgetBase* top = this;
    while (top->parent())
        top = top->parent();
    // The dialog may end with the panel changed or gone: it shows a copy.
    std::string const details = _details;
    std::string const title = _heading;
    VXDetailsPage::run(dynamic_cast<VXCustomWidget*>(top), title, details);
    return true;
}

void VXStatusWidget::onTextClicked(std::string const&)
{
    // The result is ignored: without details a click has no effect.
    showDetails();
}

void VXStatusWidget::setRange(double minimum, double maximum)
{
    if (_progress)
        _progress->setRange(minimum, maximum);
}

void VXStatusWidget::setPos(double position)
{
    if (!_progress)
        return;
    // Shown even if the position is then refused as out of range, so any call ends the hiding done
    // by setError() or setNotice().
    _progress->setVisible(true);
    _progress->setPos(position);
}

void VXStatusWidget::onCancelButton(std::string const&)
{
    // Sent with the panel's tag in place of the button's, so the parent sees one sender. Nothing
    // is cancelled here; that is left to the parent.
    if (VXWidgetBase* owner = parent())
        owner->action(tag(), "clicked", "");
}

void VXStatusWidget::onUpdateColors()
{
    VXCustomWidget::onUpdateColors();
    if (content())
        content()->setBackgroundColor(appColour(VXPlatform::ColorBarBackground), false);
    if (_title)
        _title->setTextColor(appColour(VXPlatform::ColorText), false);
    if (_message)
        _message->setTextColor(appColour(VXPlatform::ColorText), false);
}

void VXStatusWidget::onUpdateWidgets(unsigned int, VXObject*) {}

// Lays the children out by cutting strips from the top of the layout rectangle. With a title line
// of 24 and a standard line of 20, the title takes 24, a gap 16, the progress bar 16 and another
// gap 10, so the message starts 66 below the top margin.
void VXStatusWidget::layoutThis()
{
    VXCustomWidget::layoutThis();
    VXFont const* standard = appFont(100);
    VXFont const* titleFont = _title && _title->content() ? _title->content()->font() : standard;
    float const lineHeight = standard ? standard->lineHeight() : 0.0f;
    float const average = standard ? standard->averageWidth() : 0.0f;
    float const titleLine = titleFont ? titleFont->lineHeight() : 0.0f;
    float const titleAverage = titleFont ? titleFont->averageWidth() : 0.0f;

    // A reference, not a copy: the margins and every cut below change the widget's own layout
    // rectangle.
    VXRect& R = layoutRectField();
    R.growRect(VXSize(-roundToFloat(3 * average, 0), -roundToFloat(3 * lineHeight, 0)));

    float const side = titleLine;
    // A square as high as the title line, at the right end of the first row. It is placed before
    // the first cut, while R still starts at that row.
    if (_cancel)
        _cancel->setExteriorRect(VXRect(R.x() + R.width() - side, R.y(), side, side));

    auto cutTop = [&R](float height) {
        VXRect strip(R.x(), R.y(), R.width(), 0);
        strip.setHeight(height);
        R.subtractRect(strip);
        return strip;
    };
    VXRect titleStrip = cutTop(titleLine);
    // Leaves room for the button and one average character before it: width 300, side 24 and
    // average 8 give 268.
    titleStrip.setWidth(titleStrip.width() - (side + titleAverage));
    if (_title)
        _title->setExteriorRect(titleStrip);
    // The returned strip is dropped on purpose; the cut only makes a gap.
    cutTop(0.8f * lineHeight);
    VXRect const progressStrip = cutTop(0.8f * lineHeight);
    if (_progress)
        _progress->setExteriorRect(progressStrip);
    cutTop(0.5f * lineHeight);
    // The message gets whatever height is left, so it must come after all the cuts.
    if (_message)
        _message->setExteriorRect(R);
}

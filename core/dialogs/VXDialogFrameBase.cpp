/*
 * Runs a dialog window of one or more pages, of which one is current. Pages register through
 * addChild, prepareDialog initializes them and shows the first, and button clicks then either
 * change the current page or post "enddialog" with a result. A one-page frame uses the buttons
 * inside its page, while a frame with more pages makes its own. The page list and control pointers
 * do not own anything, so removeChild has to clear them.
 */
#include "dialogs/VXDialogFrameBase.h"

#include "dialogs/VXDialogPageBase.h"
#include "ui/VXButtonWidget.h"
#include "ui/VXHorzRuleWidget.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXContent.h"
#include "widgets/VXNativeWidgetBase.h"

#include <algorithm>

namespace {

// A widget whose peer could not be made never joins the frame; nothing would own it.
template <class Widget>
Widget* keptChild(Widget* widget, VXWidgetBase* frame)
{
    if (widget->parent() == frame)
        return widget;
    delete widget;
    return nullptr;
}

} // namespace

VX_BEGIN_ACTIONMAP(VXDialogFrameBase, VXCustomWidget)
VX_ACTION("", "enddialog", onEndDialog)
VX_ACTION("close", "clicked", onCloseClicked)
VX_ACTION("cancel", "clicked", onCancelClicked)
VX_ACTION("next", "clicked", onNextClicked)
VX_ACTION("previous", "clicked", onPreviousClicked)
VX_END_ACTIONMAP()

VXDialogFrameBase::VXDialogFrameBase(char const* nativeClassName, std::string const& title, VXCustomWidget* parent)
    : VXCustomWidget(nativeClassName, parent)
{
    // The content must exist before onUpdateColors, which paints its background. An override in a
    // derived class is not reached from here, as that part of the object is not constructed yet.
    setTitle(title);
    setContent(new VXContent(nullptr));
    onUpdateColors();
}

VXDialogFrameBase::~VXDialogFrameBase()
{
    // The children (pages, buttons) go with the custom widget; the lists only refer to them.
    _pages.clear();
    _current = nullptr;
}

void VXDialogFrameBase::addChild(VXWidgetBase* child)
{
    if (auto* page = dynamic_cast<VXDialogPageBase*>(child)) {
        _pages.push_back(page);
        // The frame's own controls are made when the second page arrives; a third finds them in
        // place. They are not pages, so adding them does not touch the page count.
        if (_pages.size() == 2) {
            _rule = keptChild(new VXHorzRuleWidget(this), this);
            _counter = keptChild(new VXStaticWidget(this), this);
            _previousButton = keptChild(new VXButtonWidget(this), this);
            if (_previousButton)
                _previousButton->setTag("previous");
            _nextButton = keptChild(new VXButtonWidget(this), this);
            if (_nextButton)
                _nextButton->setTag("next");
            _cancelButton = keptChild(new VXButtonWidget(this), this);
            if (_cancelButton)
                _cancelButton->setTag("cancel");
        }
    }
    VXCustomWidget::addChild(child);
}

void VXDialogFrameBase::removeChild(VXWidgetBase* child)
{
    // A page or button that goes while the frame lives leaves no pointer behind.
    std::erase(_pages, child);
    if (child == _current)
        _current = nullptr;
    if (child == _rule)
        _rule = nullptr;
    if (child == _counter)
        _counter = nullptr;
    if (child == _previousButton)
        _previousButton = nullptr;
    if (child == _nextButton)
        _nextButton = nullptr;
    if (child == _cancelButton) {
        _cancelButton = nullptr;
        // The peer holds this button as well and must not keep it after removal. A one-page
        // frame's cancel button belongs to the page and does not pass through here; prepareDialog
        // lets go of that one.
        if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
            peer->setCancelButton(nullptr);
    }
    VXCustomWidget::removeChild(child);
}

VXButtonWidget* VXDialogFrameBase::pageButton(char const* tag) const
{
    // Null also when the page has no widget with this tag or it is not a button.
    if (_pages.size() != 1)
        return nullptr;
    return dynamic_cast<VXButtonWidget*>(_pages.front()->childWithTag(tag));
}

VXButtonWidget* VXDialogFrameBase::nextButton() const
{
    // In a one-page frame the button that validation switches is the page's "close". A page with
    // only a "cancel" button, such as VXDetailsPage, gives null here, so validation disables
    // nothing.
    return _pages.size() == 1 ? pageButton("close") : _nextButton;
}

VXButtonWidget* VXDialogFrameBase::cancelButton() const
{
    return _pages.size() == 1 ? pageButton("cancel") : _cancelButton;
}

void VXDialogFrameBase::handCancelButtonToPeer()
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setCancelButton(cancelButton());
}

void VXDialogFrameBase::setTitle(std::string const& title)
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setTitle(title);
}

VXPlatform::ColorEnum VXDialogFrameBase::backgroundColorIndex() const
{
    return VXPlatform::ColorDialogBackground;
}

void VXDialogFrameBase::onUpdateColors()
{
    VXPlatform* app = theVXPlatform();
    if (content() && app)
        content()->setBackgroundColor(app->color(backgroundColorIndex()), false);
    VXCustomWidget::onUpdateColors();
}

VXDialogPageBase* VXDialogFrameBase::pageByTag(std::string const& tag) const
{
    for (VXDialogPageBase* page : _pages) {
        if (page->tag() == tag)
            return page;
    }
    return nullptr;
}

VXDialogPageBase* VXDialogFrameBase::nextPage() const
{
    auto const it = std::find(_pages.begin(), _pages.end(), _current);
    // The end test comes before it + 1, which would be invalid on an end iterator. With pages A,
    // B, C and B current the result is C; with C current it is null, which onNextClicked takes as
    // the end of the dialog.
    if (!_current || it == _pages.end() || it + 1 == _pages.end())
        return nullptr;
    return *(it + 1);
}

VXDialogPageBase* VXDialogFrameBase::previousPage() const
{
    auto const it = std::find(_pages.begin(), _pages.end(), _current);
    if (!_current || it == _pages.end() || it == _pages.begin())
        return nullptr;
    return *(it - 1);
}

unsigned int VXDialogFrameBase::pageNumber() const
{
    // A number set on the page itself wins; the largest unsigned value means none was set.
    // Otherwise the result is the position, counted from 1, of the first visible page: 2 when only
    // the second of three is visible, and 0 when none is.
    if (_current && _current->pageNumber() != static_cast<unsigned int>(-1))
        return _current->pageNumber();
    unsigned int position = 1;
    for (VXDialogPageBase* page : _pages) {
        if (page->visible())
            return position;
        ++position;
    }
    return 0;
}

void VXDialogFrameBase::setCurrentPage(VXDialogPageBase* page)
{
    // Choosing the current page again does nothing, not even show it, so prepareDialog resets
    // _current before it calls this. A null page hides the current one and leaves none.
    if (page == _current)
        return;
    if (_current)
        _current->setVisible(false);
    _current = page;
    if (_current) {
        _current->setVisible(true);
        validateCurrentPage();
        std::string const self = tag();
        _current->action(self, "visible", "");
    }
    // While the frame or an ancestor is hidden this only marks the layout as needed.
    layout(false);
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->firstWidget();
}

bool VXDialogFrameBase::setCurrentPage(std::string const& tag)
{
    VXDialogPageBase* page = pageByTag(tag);
    if (!page)
        return false;
    setCurrentPage(page);
    return true;
}

bool VXDialogFrameBase::validateCurrentPage()
{
    // Without a current page there is nothing to object to, so the result is true and the next
    // button is enabled.
    bool const ok = _current ? _current->validatePage() : true;
    if (VXButtonWidget* next = nextButton())
        next->setEnabled(ok);
    return ok;
}

void VXDialogFrameBase::prepareDialog()
{
    // The pages' rebuild deletes a one-page frame's buttons: let go of them first.
    _prepared = false;
    _current = nullptr;
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->setCancelButton(nullptr);
    // A copy, because initializing a page may add or remove pages, which would invalidate the
    // iteration over _pages.
    std::vector<VXDialogPageBase*> const pages = _pages;
    for (VXDialogPageBase* page : pages) {
        page->initialize();
        page->setVisible(false);
    }
    // Reset once more in case a page made itself current during initialization: it has just been
    // hidden, and setCurrentPage would return early and leave it so.
    _current = nullptr;
    if (!_pages.empty())
        setCurrentPage(_pages.front()->tag());
    setVisible(true);
    // Until this is set, action ignores "initialupdate"; the cancel button is handed to the peer
    // once, below, when the pages are complete.
    _prepared = true;
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget()) {
        peer->setCancelButton(cancelButton());
        peer->firstWidget();
    }
}

bool VXDialogFrameBase::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    // Copies, since the references may point into a widget that the handler changes or deletes,
    // and the message is read again after the handler has run.
    std::string const from = sender;
    std::string const what = message;
    std::string const words = extra;
    bool const handled = VXActionTarget::action(from, what, words);
    if (what == "changed" && visible())
        validateCurrentPage();
    else if (what == "initialupdate" && _prepared && _pages.size() == 1)
        handCancelButtonToPeer(); // the page rebuilt itself while shown
    return handled;
}

void VXDialogFrameBase::postEndDialog(char const* result)
{
    // Comes back through the action map to onEndDialog, which passes the result to endDialog.
    postAction(tag(), "enddialog", result);
}

void VXDialogFrameBase::onEndDialog(std::string const& extra)
{
    endDialog(extra);
}

void VXDialogFrameBase::onCloseClicked(std::string const&)
{
    // Editing ends before the result is posted, so no field is still being edited when the dialog
    // ends.
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->endEditing();
    postEndDialog("close");
}

void VXDialogFrameBase::onCancelClicked(std::string const&)
{
    if (VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget())
        peer->endEditing();
    postEndDialog("cancel");
}

void VXDialogFrameBase::onNextClicked(std::string const&)
{
    // Next on the last page acts as Close: in a frame of three pages the third click ends the
    // dialog with "close".
    if (VXDialogPageBase* page = nextPage())
        setCurrentPage(page);
    else
        postEndDialog("close");
}

void VXDialogFrameBase::onPreviousClicked(std::string const&)
{
    if (VXDialogPageBase* page = previousPage())
        setCurrentPage(page);
}

void VXDialogFrameBase::endDialog(std::string const&) {}

void VXDialogFrameBase::layout(bool force)
{
    // Marked before the early returns, so a call that is turned away leaves the request standing.
    setNeedsLayout(true);
    int& depth = layoutDepthField();
    // A nested call, made while the children or this frame are being laid out, stops here instead
    // of recursing.
    if (depth != 0)
        return;
    if (!force && !widgetAndAncestorsVisible())
        return;
    ++depth;
    // The children are laid out before the frame takes its own rectangle and places them between
    // the peer's beginLayout and endLayout.
    layoutChildren();
    layoutRectField() = interiorRect();
    VXNativeWidgetBase* peer = VXWidgetBase::nativeWidget();
    if (peer)
        peer->beginLayout();
    layoutThis();
    if (peer) {
        peer->endLayout();
        peer->invalidateRect(interiorRect());
    }
    setNeedsLayout(false);
    --depth;
}

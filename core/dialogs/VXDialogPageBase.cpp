/*
 * Runs the life of a dialog page: making its peer, filling it, timing its input and keeping its
 * validity. The constructor only joins the page to its parent; initialize has to run before the
 * page has widgets. After that, messages pass through action, where a "changed" starts the timer
 * whose end comes back as "completetimer" and is sent to the widget as "completed".
 */
#include "dialogs/VXDialogPageBase.h"

#include "dialogs/VXDialogFrameBase.h"
#include "runtime/VXPlatform.h"
#include "runtime/VXClass.h"
#include "ui/VXStaticWidget.h"
#include "widgets/VXNativeWidgetBase.h"

#include <memory>

VXDialogPageBase::VXDialogPageBase(char const* nativeClassName, VXCustomWidget* parent, std::string const& tag,
                                   std::string const& layout, unsigned int pageNumber)
    : VXCustomWidget(nullptr, nullptr), config(layout), number(pageNumber)
{
    setTag(tag);
    if (!parent || !nativeClassName)
        return;
    std::unique_ptr<VXObject> made(VXClass::createObject(nativeClassName));
    auto* peer = dynamic_cast<VXNativeWidgetBase*>(made.get());
    if (!peer)
        return;
    // A peer whose control could not be made is dropped: every later call would reach a
    // missing control. The page then works without a peer.
    if (!peer->create(this, parent->nativeWidget()))
        return;
    // Up to here the unique_ptr deletes the object on each early return; from here the page holds
    // the peer.
    made.release();
    adoptNativeWidget(peer);
    parent->addChild(this);
    setParent(parent);
    setVisible(false);
}

VXDialogPageBase::~VXDialogPageBase()
{
    if (VXPlatform* app = theVXPlatform())
        app->cancelTimer("completetimer", nullptr);
}

void VXDialogPageBase::removeChild(VXWidgetBase* child)
{
    // The timer is cancelled before the child goes, so that none is left pending for a widget that
    // has left the page.
    if (VXPlatform* app = theVXPlatform())
        app->cancelTimer("completetimer", child);
    VXCustomWidget::removeChild(child);
}

// The order matters: the build needs the parsed items, and "initialupdate" handlers can look up
// widgets only once they are built.
void VXDialogPageBase::initialize()
{
    parseConfig();
    buildDialog();
    onUpdateColors();
    std::string const self = tag();
    action(self, "initialupdate", "");
}

bool VXDialogPageBase::action(std::string const& sender, std::string const& message, std::string const& extra)
{
    // Own copies: a handler may delete the object the caller's strings belong to.
    std::string const from = sender;
    std::string const what = message;
    std::string const words = extra;
    bool const handled = VXCustomWidget::action(from, what, words);
    VXPlatform* app = theVXPlatform();
    if (what == "changed") {
        // The lookup comes after the handlers ran, so a widget they removed is not given a timer.
        if (VXWidgetBase* widget = descendantWithTag(from)) {
            if (app)
                app->scheduleTimer("completetimer", widget, 2.5f, false);
        }
    } else if (what == "completed") {
        if (app)
            app->cancelTimer("completetimer", nullptr);
    } else if (what == "completetimer") {
        if (VXWidgetBase* widget = descendantWithTag(from))
            widget->action(from, "completed", "");
    }
    return handled;
}

bool VXDialogPageBase::validatePage()
{
    pageValid = true;
    return true;
}

// pageValid can only fall here: false for one tag and then true for another leaves it false until
// validatePage sets it again.
bool VXDialogPageBase::setValid(std::string const& tag, bool isValid)
{
    if (auto* label = dynamic_cast<VXStaticWidget*>(childWithTag(tag)))
        label->setValid(isValid);
    if (!isValid)
        pageValid = false;
    return isValid;
}

bool VXDialogPageBase::valid(std::string const& tag)
{
    auto* label = dynamic_cast<VXStaticWidget*>(childWithTag(tag));
    return label ? label->valid() : false;
}

VXDialogFrameBase* VXDialogPageBase::dialog() const
{
    for (VXWidgetBase* up = parent(); up; up = up->parent()) {
        if (auto* frame = dynamic_cast<VXDialogFrameBase*>(up))
            return frame;
    }
    return nullptr;
}

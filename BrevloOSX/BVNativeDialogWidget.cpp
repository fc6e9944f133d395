/*
 * Gives a dialog its own top-level window and fills it with the peer's view through a layout
 * without margins. The subclass supplies the window through makeWindow(), and create() joins it to
 * the view. showDialog() first prepares the cancel button, focus, title and position, then lets
 * the window show itself. Window, view and parent window are held as QPointers, which turn null
 * when Qt deletes the object, so the methods check them before use.
 */
#include "BVNativeDialogWidget.h"

#include "BVConvert.h"
#include "BVDialogWindow.h"
#include "BVView.h"

#include "app/VXApp.h"
#include "ui/VXButtonWidget.h"

#include <QScreen>
#include <QVBoxLayout>

namespace {

// Asks isHidden() and not isVisible(): before the window is shown its children are not visible
// yet, though nobody has hidden them.
bool canTakeFocus(QWidget const* widget)
{
    return !widget->isHidden() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

BVNativeDialogWidget::BVNativeDialogWidget()
{
    if (VXApp* app = theVXApp())
        _title = app->applicationName();
}

BVNativeDialogWidget::~BVNativeDialogWidget()
{
    if (_window) {
        _window->hide();
        _window->forgetCloseButton();
        // The window may be running one of its own handlers right now.
        _window->deleteLater();
    }
}

bool BVNativeDialogWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!owner)
        return false;
    if (parent) {
        // Any view inside the parent will do, since window() climbs to its top-level window.
        // Without a parent this stays null and the dialog is centred on the screen.
        if (auto* parentView = static_cast<QWidget*>(parent->handle()))
            _parentWindow = parentView->window();
    }
    _window = makeWindow(_parentWindow.data());
    makeView(owner);
    if (!_window || !_view) {
        // Undoes the binding to the owner made by makeView(). Either half may have failed, and
        // deleting a null window does nothing.
        setWidget(nullptr);
        delete _window.data();
        return false;
    }
    auto* layout = new QVBoxLayout(_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the view a child of the window, so the two are deleted together.
    layout->addWidget(_view);
    // A dialog is a window of its own: no parent's addChild.
    return true;
}

void BVNativeDialogWidget::prepareDialogForDisplay()
{
    if (!_window)
        return;
    _window->setCloseButton(_cancel ? _cancel->nativeWidget() : nullptr);
    if (_view)
        _view->setNativeWidget(this);
    // The first focusable control of the first shown page, else the page itself.
    if (_view) {
        for (QObject* object : _view->children()) {
            // children() also lists objects that are not widgets, which the cast turns into null.
            auto* page = qobject_cast<QWidget*>(object);
            if (!page || page->isHidden() || page->isWindow())
                continue;
            QWidget* first = nullptr;
            for (QObject* inner : page->children()) {
                auto* candidate = qobject_cast<QWidget*>(inner);
                if (candidate && !candidate->isWindow() && canTakeFocus(candidate)) {
                    first = candidate;
                    break;
                }
            }
            (first ? first : page)->setFocus(Qt::OtherFocusReason);
            // Only the first shown page counts here, even if it has no control to focus.
            break;
        }
    }
    _window->setWindowTitle(QString::fromStdString(_title));
    QRect frame = _window->geometry();
    if (_parentWindow) {
        QRect const over = _parentWindow->geometry();
        // A 400 x 200 dialog over an 800 x 600 parent at (100, 50) lands at (100 + 200, 50 + 200)
        // = (300, 250).
        frame.moveTopLeft(over.topLeft() + QPoint((over.width() - frame.width()) / 2, (over.height() - frame.height()) / 2));
    } else if (QScreen* screen = _window->screen()) {
        frame.moveCenter(screen->availableGeometry().center());
    }
    _window->setGeometry(frame);
}

void BVNativeDialogWidget::showDialog()
{
    if (!_window)
        return;
    // Runs on every showing, so a cancel button or parent position changed since the last one is
    // picked up.
    prepareDialogForDisplay();
    _window->showDialog();
}

void BVNativeDialogWidget::endDialog()
{
    if (_window)
        _window->endDialog();
}

void BVNativeDialogWidget::firstWidget()
{
    if (!_view)
        return;
    for (QObject* object : _view->children()) {
        auto* page = qobject_cast<QWidget*>(object);
        if (!page || page->isHidden() || page->isWindow())
            continue;
        // A page without a focusable control is passed over and the next one searched. If no page
        // has one, the focus stays where it was.
        for (QObject* inner : page->children()) {
            auto* candidate = qobject_cast<QWidget*>(inner);
            if (candidate && !candidate->isWindow() && canTakeFocus(candidate)) {
                candidate->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

void BVNativeDialogWidget::setCancelButton(VXButtonWidget* button)
{
    // Only remembered, not owned; the window gets it at the next prepareDialogForDisplay().
    _cancel = button;
}

VXRect BVNativeDialogWidget::exteriorRect() const
{
    if (!_window)
        return nullRect;
    QRect const frame = _window->geometry();
    return VXRect(float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height()));
}

void BVNativeDialogWidget::setExteriorRect(VXRect rect)
{
    if (!_window)
        return;
    _window->setGeometry(toPixelRect(makeAlignedRect(rect, float(_window->devicePixelRatioF()))));
}

void BVNativeDialogWidget::setTitle(std::string const& title)
{
    _title = title;
    if (_window)
        _window->setWindowTitle(QString::fromStdString(title));
}

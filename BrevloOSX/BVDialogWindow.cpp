/*
 * Keeps a dialog open until endDialog runs. A close request is refused in closeEvent and handed to
 * the cancel button through titlebarCloseAction, and reject goes to cancelOperation instead of
 * QDialog. endDialog raises _ending around done(), so a close event arriving then is accepted.
 */
#include "BVDialogWindow.h"

#include "ui/VXNativeButtonWidget.h"

#include <QCloseEvent>

BVDialogWindow::BVDialogWindow(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void BVDialogWindow::setCloseButton(VXNativeButtonWidget* button)
{
    _closeButton = button;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (button)
        flags |= Qt::WindowCloseButtonHint;
    if (flags != windowFlags()) {
        // Changing the flags hides a visible window, so a shown one is shown again.
        bool const shown = isVisible();
        setWindowFlags(flags);
        if (shown)
            show();
    }
}

void BVDialogWindow::titlebarCloseAction()
{
    if (VXNativeButtonWidget* button = _closeButton)
        button->buttonClicked();
}

void BVDialogWindow::endDialog()
{
    _ending = true;
    done(QDialog::Accepted);
    _ending = false;
}

void BVDialogWindow::closeEvent(QCloseEvent* event)
{
    if (_ending) {
        event->accept();
        return;
    }
    // Ending is the frame's to decide, through endDialog.
    event->ignore();
    titlebarCloseAction();
}

void BVDialogWindow::reject()
{
    cancelOperation();
}

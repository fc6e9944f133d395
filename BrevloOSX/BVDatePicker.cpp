/*
 * Forwards value changes to the peer, and the end of an edit to the peer's widget as a "completed"
 * action. Return followed by leaving the control sends that action twice.
 */
#include "BVDatePicker.h"

#include "ui/VXNativeDateTimeWidget.h"
#include "widgets/VXWidgetBase.h"

#include <QKeyEvent>
#include <QPointer>

BVDatePicker::BVDatePicker(VXNativeDateTimeWidget* peer, QWidget* parent) : QDateTimeEdit(parent), _native(peer)
{
    setTimeSpec(Qt::LocalTime);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (VXNativeDateTimeWidget* owner = _native)
            owner->dateChanged();
    });
}

void BVDatePicker::completed()
{
    VXNativeDateTimeWidget* peer = _native;
    VXWidgetBase* owner = peer ? peer->widget() : nullptr;
    if (!owner)
        return;
    // A copy, so the sender's name stays valid even if the action destroys the widget.
    std::string const sender = owner->tag();
    owner->action(sender, "completed", "");
}

void BVDatePicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ends the edit here; the key goes no further (not to a dialog's default button).
        event->accept();
        completed();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void BVDatePicker::focusOutEvent(QFocusEvent* event)
{
    // The base handler can emit signals whose receivers delete this control; the guarded pointer
    // then turns null and nothing more is touched.
    QPointer<BVDatePicker> self(this);
    QDateTimeEdit::focusOutEvent(event);
    if (self)
        completed();
}

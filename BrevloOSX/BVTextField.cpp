#include "BVTextField.h"

#include "BVTextFieldFormatter.h"

#include "ui/VXNativeTextFieldWidget.h"

#include <QFocusEvent>
#include <QTimer>

BVTextField::BVTextField(VXNativeTextFieldWidget* peer, bool secure, QWidget* parent)
    : QLineEdit(parent), _native(peer), _formatter(new BVTextFieldFormatter(this))
{
    setValidator(_formatter);
    setFrame(false);
    setAcceptDrops(false);
    // The formatter holds the limit.
    setMaxLength(32767);
    if (secure)
        setEchoMode(QLineEdit::Password);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (VXNativeTextFieldWidget* owner = _native)
            owner->editChanged();
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (VXNativeTextFieldWidget* owner = _native)
            owner->editCompleted();
    });
}

void BVTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The caret after the last character, nothing selected (also after a tab into the field).
    deselect();
    setCursorPosition(int(text().size()));
}

/*
 * Turns typing and list picks in an editable combo box into two calls on its peer. A keystroke
 * sets _editing and reports editChanged; the end of that edit clears the flag and reports
 * editCompleted. Opening the list remembers the text, and closing it queues a comparison that
 * reports editCompleted if the text differs.
 */
#include "BVComboBox.h"

#include "ui/VXNativeComboWidget.h"

#include <QLineEdit>
#include <QPainter>
#include <QTimer>

BVComboBox::BVComboBox(VXNativeComboWidget* peer, QWidget* parent) : QComboBox(parent), _native(peer)
{
    setEditable(true);
    // Without this, Return would add the typed text to the suggestions.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(9);
    setFrame(false);
    // Suggestions are offered by the list only, never typed ahead.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        _editing = true;
        if (VXNativeComboWidget* owner = _native)
            owner->editChanged();
    });
    // One edit ends once, however often Qt says so (Return, then the focus leaving).
    connect(lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Focus may leave the line because the list opens; that does not end the edit, so _editing
        // stays set.
        if (_listOpen || !_editing)
            return;
        _editing = false;
        if (VXNativeComboWidget* owner = _native)
            owner->editCompleted();
    });
}

void BVComboBox::setColors(QColor plain, QColor background, QColor border)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Text, plain);
    colours.setColor(QPalette::ButtonText, plain);
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Button, background);
    colours.setColor(QPalette::PlaceholderText, Qt::gray);
    setPalette(colours);
    lineEdit()->setPalette(colours);
    _border = border;
    update();
}

void BVComboBox::showPopup()
{
    _beforeCombo = currentText();
    _listOpen = true;
    QComboBox::showPopup();
}

void BVComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // A call with no list open stops here; otherwise it would queue a comparison with the text
    // from an earlier opening.
    if (!_listOpen)
        return;
    _listOpen = false;
    // After the list has applied the picked value.
    QTimer::singleShot(0, this, &BVComboBox::detectChange);
}

void BVComboBox::detectChange()
{
    if (currentText() == _beforeCombo)
        return;
    if (VXNativeComboWidget* owner = _native)
        owner->editCompleted();
}

void BVComboBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(_border, 1));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

/*
 * Puts a picker control behind a core date and time widget, turning core dates, fonts and colours
 * into their Qt forms and the picked value back again. create() attaches the picker, then gives it
 * a range, a format, a font and a first value. A value the core sets is reported through
 * dateChanged() here, once, while the picker's own signals are blocked. The methods that use the
 * picker check for null first, so calls without one change nothing.
 */
#include "BVNativeDateTimeWidget.h"

#include "BVDatePicker.h"

#include "runtime/VXClass.h"

#include <QPalette>
#include <QSignalBlocker>

namespace {

VXObject* makePeer()
{
    return new BVNativeDateTimeWidget();
}

VXClass const registration("BVNativeDateTimeWidget", &makePeer);

} // namespace

BVNativeDateTimeWidget::~BVNativeDateTimeWidget()
{
    // The picker was given this peer when it was made, so the link is cut before the peer goes.
    if (BVDatePicker* made = picker())
        made->setNativeWidget(nullptr);
}

BVDatePicker* BVNativeDateTimeWidget::picker() const
{
    // The cast holds because create() attaches nothing but a BVDatePicker.
    return static_cast<BVDatePicker*>(control());
}

bool BVNativeDateTimeWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVDatePicker(this)))
        return false;
    setMinDate(VXDate());
    setMaxDate(VXDate(2049, 12, 31));
    setType(1);
    if (VXApp* app = theVXApp())
        setFont(app->font(100, false, false, false));
    // The starting value is not a change, so no signal may leave the picker for it.
    QSignalBlocker quiet(picker());
    picker()->setDateTime(toQDateTime(VXDateTime()));
    return true;
}

void BVNativeDateTimeWidget::setExteriorRect(VXRect rect)
{
    // A rect 100 wide becomes 102 wide. The caller's height counts only when there is no app.
    rect.setWidth(rect.width() + 2);
    if (VXApp* app = theVXApp())
        rect.setHeight(app->standardWidgetHeight());
    BVControlPeer<VXNativeDateTimeWidget>::setExteriorRect(rect);
}

void BVNativeDateTimeWidget::setType(unsigned int type)
{
    // Only the two low bits choose: 1 is the date, 2 the time, 3 both. A type of 6 gives 6 & 3 =
    // 2, so the time alone.
    BVDatePicker* made = picker();
    if (!made)
        return;
    // Neither bit: a date, as with the date bit alone.
    if ((type & 3u) == 2u)
        made->setDisplayFormat(QStringLiteral("HH:mm"));
    else if ((type & 3u) == 3u)
        made->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    else
        made->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
}

VXDateTime BVNativeDateTimeWidget::dateTime() const
{
    BVDatePicker* made = picker();
    return made ? toVXDateTime(made->dateTime()) : VXDateTime();
}

void BVNativeDateTimeWidget::setDateTime(VXDateTime const& value)
{
    BVDatePicker* made = picker();
    if (!made)
        return;
    // Setting the value already shown reports nothing, which also ends the round when an owner
    // sets it again while handling the report. Seconds are the finest part compared.
    VXDateTime const shown = toVXDateTime(made->dateTime());
    if (shown.date().serial() == value.date().serial() && shown.hour() == value.hour() &&
        shown.minute() == value.minute() && shown.second() == value.second())
        return;
    {
        // The block ends with this scope, so the picker's signals are on again when dateChanged()
        // runs.
        QSignalBlocker quiet(made);
        made->setDateTime(toQDateTime(value));
    }
    // Reported like a change by the user.
    dateChanged();
}

void BVNativeDateTimeWidget::setFont(VXFont const* font)
{
    QFont const* qfont = qfontOf(font);
    BVDatePicker* made = picker();
    if (qfont && made)
        made->setFont(*qfont);
}

void BVNativeDateTimeWidget::setTextColor(VXColor const& color)
{
    setColorRole(picker(), QPalette::Text, color);
}

void BVNativeDateTimeWidget::setBackgroundColor(VXColor const& color)
{
    setColorRole(picker(), QPalette::Base, color, true);
}

void BVNativeDateTimeWidget::setMinDate(VXDate const& date)
{
    BVDatePicker* made = picker();
    if (!made)
        return;
    // The picker keeps its value inside the range by itself; the core reads it back.
    QSignalBlocker quiet(made);
    made->setMinimumDate(QDate(int(date.year()), int(date.month()), int(date.day())));
}

void BVNativeDateTimeWidget::setMaxDate(VXDate const& date)
{
    BVDatePicker* made = picker();
    if (!made)
        return;
    QSignalBlocker quiet(made);
    made->setMaximumDate(QDate(int(date.year()), int(date.month()), int(date.day())));
}

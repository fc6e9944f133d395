/*
 * Passes the core's text field calls on to the BVTextField that create makes. The colours are held
 * here and reach the control through its palette, mostly by way of applyColors, while the length
 * limit and formatter type live in the control's formatter. Without a control, the getters fall
 * back on empty, zero or false values.
 */
#include "BVNativeTextFieldWidget.h"

#include "BVTextField.h"
#include "BVTextFieldFormatter.h"

#include "runtime/VXClass.h"

#include <QPalette>

namespace {

VXObject* makePeer()
{
    return new BVNativeTextFieldWidget();
}

VXClass const registration("BVNativeTextFieldWidget", &makePeer);

} // namespace

BVNativeTextFieldWidget::~BVNativeTextFieldWidget()
{
    // The control may still be alive after this peer, so its pointer back is cleared.
    if (BVTextField* made = field())
        made->setNativeWidget(nullptr);
}

BVTextField* BVNativeTextFieldWidget::field() const
{
    return static_cast<BVTextField*>(control());
}

bool BVNativeTextFieldWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!parent || !owner)
        return false;
    // secure() is asked here and not in a constructor, where a subclass's override would not be
    // reached yet.
    if (!attach(owner, parent, new BVTextField(this, secure())))
        return false;
    applyColors();
    if (VXApp* app = theVXApp())
        setFont(app->font(100, false, false, false));
    return true;
}

void BVNativeTextFieldWidget::setExteriorRect(VXRect rect)
{
    // One line: always the standard height.
    if (VXApp* app = theVXApp())
        rect.setHeight(app->standardWidgetHeight());
    BVControlPeer<VXNativeTextFieldWidget>::setExteriorRect(rect);
}

void BVNativeTextFieldWidget::applyColors()
{
    BVTextField* made = field();
    if (!made)
        return;
    QPalette palette = made->palette();
    // A read-only field shows its text in the placeholder colour, so setEnabled must change the
    // state before it calls this.
    QColor const text = made->isReadOnly() ? _placeholderColor : _textColor;
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, _backgroundColor);
    palette.setColor(QPalette::PlaceholderText, _placeholderColor);
    // The selection shows inverted.
    palette.setColor(QPalette::Highlight, _textColor);
    palette.setColor(QPalette::HighlightedText, _backgroundColor);
    made->setPalette(palette);
    made->setAutoFillBackground(true);
}

void BVNativeTextFieldWidget::setEnabled(bool enabled)
{
    // Still selectable, so the text can be copied.
    if (BVTextField* made = field())
        made->setReadOnly(!enabled);
    applyColors();
}

bool BVNativeTextFieldWidget::enabled() const
{
    BVTextField* made = field();
    // Read from the control itself, so there is no second flag to keep in step.
    return made && !made->isReadOnly();
}

unsigned int BVNativeTextFieldWidget::maxLength() const
{
    BVTextField* made = field();
    return made ? unsigned(made->formatter()->maxLength()) : 0;
}

void BVNativeTextFieldWidget::setMaxLength(unsigned int length)
{
    // Capped at 1073741824 so that the conversion to int cannot turn negative: 4294967295 becomes
    // the cap.
    if (BVTextField* made = field())
        made->formatter()->setMaxLength(int(std::min<unsigned int>(length, 1u << 30)));
}

FormatterEnum BVNativeTextFieldWidget::formatterType() const
{
    BVTextField* made = field();
    return made ? FormatterEnum(made->formatter()->formatterType()) : FormatterNone;
}

void BVNativeTextFieldWidget::setFormatterType(FormatterEnum type)
{
    if (BVTextField* made = field())
        made->formatter()->setFormatterType(type);
}

std::string BVNativeTextFieldWidget::text() const
{
    BVTextField* made = field();
    return made ? made->text().toStdString() : std::string();
}

void BVNativeTextFieldWidget::setText(std::string const& text)
{
    // The control takes the text before the owner is told, so an owner that calls text() in answer
    // reads the control's new content.
    if (BVTextField* made = field())
        made->setText(QString::fromStdString(text));
    // The owner hears of programmatic changes too.
    editChanged();
}

std::string BVNativeTextFieldWidget::placeholderText() const
{
    BVTextField* made = field();
    return made ? made->placeholderText().toStdString() : std::string();
}

void BVNativeTextFieldWidget::setPlaceholderText(std::string const& text)
{
    if (BVTextField* made = field())
        made->setPlaceholderText(QString::fromStdString(text));
}

void BVNativeTextFieldWidget::setPlaceholderTextColor(VXColor const& color)
{
    // This is also the text colour of a disabled field, so the whole palette is set again.
    _placeholderColor = toQColor(color);
    applyColors();
}

void BVNativeTextFieldWidget::setFont(VXFont const* font)
{
    QFont const* qfont = qfontOf(font);
    BVTextField* made = field();
    // A font without a QFont behind it leaves the current one in place.
    if (qfont && made)
        made->setFont(*qfont);
}

void BVNativeTextFieldWidget::setTextColor(VXColor const& color)
{
    _textColor = toQColor(color);
    BVTextField* made = field();
    if (!made)
        return;
    // At once, also while disabled.
    QPalette palette = made->palette();
    // Written directly, because applyColors would give a read-only field the placeholder colour.
    // The next applyColors brings that colour back while the field is disabled.
    palette.setColor(QPalette::Text, _textColor);
    palette.setColor(QPalette::Highlight, _textColor);
    made->setPalette(palette);
}

void BVNativeTextFieldWidget::setBackgroundColor(VXColor const& color)
{
    _backgroundColor = toQColor(color);
    applyColors();
}

/*
 * Puts the core's editable choice field on a BVComboBox, which holds the text and the suggestions
 * itself. The rectangle the core sees differs from the box's real geometry, and exteriorRect and
 * setExteriorRect convert between them in opposite directions. Changes to the suggestion list save
 * the field's text first and write it back afterwards, so the list can be refilled while a text
 * stands in the field.
 */
#include "BVNativeComboWidget.h"

#include "BVComboBox.h"

#include "runtime/VXClass.h"

#include <QLineEdit>

namespace {

VXObject* makePeer()
{
    return new BVNativeComboWidget();
}

VXClass const registration("BVNativeComboWidget", &makePeer);

} // namespace

BVNativeComboWidget::~BVNativeComboWidget()
{
    // The change check still pending after the list closed reports nothing.
    if (BVComboBox* made = combo())
        made->setNativeWidget(nullptr);
}

BVComboBox* BVNativeComboWidget::combo() const
{
    return static_cast<BVComboBox*>(control());
}

bool BVNativeComboWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!attach(owner, parent, new BVComboBox(this)))
        return false;
    // The font of creation stays: setFont changes nothing.
    if (VXApp* app = theVXApp()) {
        // attach has succeeded by now, so combo() needs no test here.
        if (QFont const* qfont = qfontOf(app->font(100, false, false, false)))
            combo()->setFont(*qfont);
    }
    return true;
}

void BVNativeComboWidget::onUpdateColors()
{
    if (BVComboBox* made = combo())
        made->setColors(toQColor(made->isEnabled() ? textColor() : disabledTextColor()), toQColor(backgroundColor()),
                        toQColor(borderColor()));
}

// Takes back the shift of setExteriorRect: a y of 50 puts the box at 48 and reads as 50 again. The
// height needs no such step, since setExteriorRect ignores the one passed in; with a standard
// height of 20 the box is 23 high.
VXRect BVNativeComboWidget::exteriorRect() const
{
    VXRect frame = BVControlPeer<VXNativeComboWidget>::exteriorRect();
    if (combo())
        frame.setY(frame.y() + 2);
    return frame;
}

void BVNativeComboWidget::setExteriorRect(VXRect rect)
{
    // The box reaches 2 above and 1 below the line of the other controls.
    rect.setY(rect.y() - 2);
    if (VXApp* app = theVXApp())
        rect.setHeight(app->standardWidgetHeight() + 3);
    BVControlPeer<VXNativeComboWidget>::setExteriorRect(rect);
}

void BVNativeComboWidget::setEnabled(bool enabled)
{
    BVComboBox* made = combo();
    if (!made)
        return;
    // The state changes first, because onUpdateColors asks the box whether it is enabled to choose
    // the text colour.
    made->setEnabled(enabled);
    onUpdateColors();
}

void BVNativeComboWidget::setFont(VXFont const*) {}

std::string BVNativeComboWidget::text() const
{
    BVComboBox* made = combo();
    return made ? made->currentText().toStdString() : std::string();
}

void BVNativeComboWidget::setText(std::string const& text)
{
    BVComboBox* made = combo();
    if (!made)
        return;
    made->setEditText(QString::fromStdString(text));
    // A text set by the program counts as a finished edit.
    editCompleted();
}

std::string BVNativeComboWidget::placeholderText() const
{
    BVComboBox* made = combo();
    // A QComboBox has a line edit only while it is editable, hence the second test.
    return made && made->lineEdit() ? made->lineEdit()->placeholderText().toStdString() : std::string();
}

void BVNativeComboWidget::setPlaceholderText(std::string const& text)
{
    BVComboBox* made = combo();
    if (made && made->lineEdit())
        made->lineEdit()->setPlaceholderText(QString::fromStdString(text));
}

void BVNativeComboWidget::removeAll()
{
    BVComboBox* made = combo();
    if (!made)
        return;
    // The text stays: only the suggestions go.
    QString const kept = made->currentText();
    // On an editable box this empties the field as well as the list.
    made->clear();
    made->setEditText(kept);
}

void BVNativeComboWidget::addChoice(std::string const& text)
{
    BVComboBox* made = combo();
    if (!made)
        return;
    // Read before addItem, because the first item of an empty list can become the current one and
    // so land in the field.
    QString const kept = made->currentText();
    made->addItem(QString::fromStdString(text));
    // Adding the first value must not replace what the field shows.
    made->setEditText(kept);
}

unsigned int BVNativeComboWidget::count() const
{
    BVComboBox* made = combo();
    return made ? unsigned(made->count()) : 0;
}

std::string BVNativeComboWidget::choice(unsigned int index) const
{
    BVComboBox* made = combo();
    // With 3 suggestions the indexes 0 to 2 are valid.
    if (!made || index >= unsigned(made->count()))
        return std::string();
    return made->itemText(int(index)).toStdString();
}

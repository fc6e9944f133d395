/*
 * Runs a pull-down as a button control plus a list of tags. Each choice in the control carries its
 * position in _tags as item data, which ties a row to its tag even where separators shift the
 * rows. Rows and tags must change together, as in addChoice and removeAll. Both forms of
 * setSelection report a successful call through selectionChanged.
 */
#include "BVNativePullDownWidget.h"

#include "BVPopUpButton.h"

#include "runtime/VXClass.h"

namespace {

VXObject* makePeer()
{
    return new BVNativePullDownWidget();
}

VXClass const registration("BVNativePullDownWidget", &makePeer);

} // namespace

BVNativePullDownWidget::~BVNativePullDownWidget()
{
    // The button got a pointer to this peer in create, so it must forget it before the peer is
    // gone.
    if (BVPopUpButton* made = button())
        made->setNativeWidget(nullptr);
}

BVPopUpButton* BVNativePullDownWidget::button() const
{
    return static_cast<BVPopUpButton*>(control());
}

bool BVNativePullDownWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    return attach(owner, parent, new BVPopUpButton(this));
}

void BVNativePullDownWidget::onUpdateColors()
{
    if (BVPopUpButton* made = button())
        made->setColors(toQColor(made->isEnabled() ? textColor() : disabledTextColor()), toQColor(backgroundColor()),
                        toQColor(borderColor()));
}

void BVNativePullDownWidget::setExteriorRect(VXRect rect)
{
    // The height asked for is replaced by the standard one, whatever it was.
    if (VXApp* app = theVXApp())
        rect.setHeight(app->standardWidgetHeight());
    BVControlPeer<VXNativePullDownWidget>::setExteriorRect(rect);
}

void BVNativePullDownWidget::setEnabled(bool enabled)
{
    BVPopUpButton* made = button();
    if (!made)
        return;
    // The title colour follows at once.
    made->setColors(toQColor(enabled ? textColor() : disabledTextColor()), toQColor(backgroundColor()),
                    toQColor(borderColor()));
    // Until this line isEnabled still gives the old state, which is why the colour above is chosen
    // from the argument.
    made->setEnabled(enabled);
}

void BVNativePullDownWidget::setFont(VXFont const* font)
{
    QFont const* qfont = qfontOf(font);
    BVPopUpButton* made = button();
    if (qfont && made)
        made->setFont(*qfont);
}

void BVNativePullDownWidget::removeAll()
{
    BVPopUpButton* made = button();
    if (!made)
        return;
    made->clear();
    _tags.clear();
}

void BVNativePullDownWidget::addChoice(std::string const& tag, std::string const& title)
{
    BVPopUpButton* made = button();
    if (!made)
        return;
    // The number is read before the tag is appended, so it equals the tag's index: with two
    // choices present, the third gets 2.
    made->addItem(QString::fromStdString(title), int(_tags.size()));
    _tags.push_back(tag);
}

void BVNativePullDownWidget::addSeparator()
{
    // A separator takes a row but no tag. After A, a separator and B, the control has rows 0 to 2,
    // while B carries number 1.
    if (BVPopUpButton* made = button())
        made->insertSeparator(made->count());
}

bool BVNativePullDownWidget::setSelection(std::string const& tag)
{
    BVPopUpButton* made = button();
    if (!made)
        return false;
    for (size_t i = 0; i < _tags.size(); ++i) {
        if (_tags[i] == tag) {
            // Goes from the tag's number to its row, which differ once there are separators. With
            // duplicate tags the first one is selected.
            made->setCurrentIndex(made->findData(int(i)));
            // Reported like a user's choice, also when it was already selected.
            selectionChanged();
            return true;
        }
    }
    return false;
}

bool BVNativePullDownWidget::setSelection(unsigned int index)
{
    BVPopUpButton* made = button();
    if (!made)
        return false;
    // The index is a row and counts separators. With no rows at all it is not checked, and the
    // call still reports and returns true.
    if (made->count() > 0) {
        if (index >= unsigned(made->count()))
            return false;
        made->setCurrentIndex(int(index));
    }
    selectionChanged();
    return true;
}

std::string BVNativePullDownWidget::selection() const
{
    BVPopUpButton* made = button();
    if (!made || made->currentIndex() < 0)
        return std::string();
    QVariant const tag = made->currentData();
    bool ok = false;
    int const index = tag.toInt(&ok);
    // A row without a number, such as a separator, fails the conversion and gives an empty tag.
    if (!ok || index < 0 || size_t(index) >= _tags.size())
        return std::string();
    return _tags[size_t(index)];
}

unsigned int BVNativePullDownWidget::count() const
{
    BVPopUpButton* made = button();
    // Counts rows, separators included, so it can exceed the number of tags.
    return made ? unsigned(made->count()) : 0;
}

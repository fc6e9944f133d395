/*
 * Backs a button of the core with a BVButton and keeps the type, font and picture name that decide
 * its look. Most changes meet in onUpdateColors, which hands the colours to the button and builds
 * its face again from the picture name, fitted to the size the button has at that moment. The
 * button points back to this peer until the destructor clears that pointer.
 */
#include "BVNativeButtonWidget.h"

#include "BVButton.h"
#include "BVStandInFace.h"

#include "runtime/VXClass.h"
#include "runtime/VXNumbers.h"
#include "widgets/VXFont.h"

#include <QImageReader>

namespace {

VXObject* makePeer()
{
    return new BVNativeButtonWidget();
}

VXClass const registration("BVNativeButtonWidget", &makePeer);

} // namespace

BVNativeButtonWidget::~BVNativeButtonWidget()
{
    // A click arriving later reaches no peer.
    if (BVButton* made = button())
        made->setNativeWidget(nullptr);
}

BVButton* BVNativeButtonWidget::button() const
{
    // create attaches nothing but a BVButton, which makes the static cast right. The result can be
    // null, so callers test it.
    return static_cast<BVButton*>(control());
}

bool BVNativeButtonWidget::create(VXWidgetBase* owner, VXNativeWidgetBase* parent)
{
    if (!parent || !owner)
        return false;
    useStandardHeight();
    if (!attach(owner, parent, new BVButton(this)))
        return false;
    if (VXApp* app = theVXApp())
        setFont(app->font(100, false, false, false));
    // Also pushes the first colours to the button, so it has to come after attach.
    setType(ButtonPush);
    return true;
}

void BVNativeButtonWidget::onUpdateColors()
{
    BVButton* made = button();
    if (!made)
        return;
    bool const marked = _type == ButtonCheck || _type == ButtonRadio;
    // Titles of check boxes and radio buttons keep their colour when pushed or hovered.
    made->setColors(toQColor(_plainColor), toQColor(marked ? _plainColor : _pushedColor), toQColor(_disabledColor),
                    toQColor(marked ? _plainColor : _mouseoverColor), toQColor(_backgroundColor),
                    toQColor(_pushedBackgroundColor));
    if (_imageResource.empty())
        return;
    VXApp* app = theVXApp();
    if (!app)
        return;
    // A picture this installation does not have has no path, and nothing is read for it.
    std::string const path = app->resourcePath(_imageResource);
    QImage picture;
    if (!path.empty())
        picture = QImageReader(QString::fromUtf8(path.data(), qsizetype(path.size()))).read();
    // Null both when there was no path and when the file could not be read as a picture.
    if (picture.isNull()) {
        // Without its picture an untitled button would show nothing at all: it gets a stand-in.
        // A titled one shows its title alone.
        if (made->text().isEmpty()) {
            made->setFaceImage(BVStandInFace::make(_imageResource, made->font()));
            // Remembered for setText, which has to work the face out again once the title changes.
            _standIn = true;
        } else if (_standIn) {
            made->setFaceImage(QImage());
            _standIn = false;
        }
        return;
    }
    _standIn = false;
    int const boundsHeight = made->height();
    // Fits the picture into the button with its proportions kept; a height of 0 on either side
    // would spoil the ratios, so nothing is scaled then. A 200 x 100 picture (ratio 2) in a 90 x
    // 30 button (ratio 3) is limited by the height and becomes 60 x 30; in a 30 x 30 button (ratio
    // 1) the width limits it to 30 x 15.
    if (boundsHeight > 0 && picture.height() > 0) {
        float const ratio = float(picture.width()) / float(picture.height());
        float const bounds = float(made->width()) / float(boundsHeight);
        if (bounds > ratio)
            picture = picture.scaled(int(roundToFloat(ratio * float(boundsHeight), 0)), boundsHeight,
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        else if (bounds < ratio)
            picture = picture.scaled(made->width(), int(roundToFloat(float(made->width()) / ratio, 0)),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    made->setFaceImage(picture);
}

void BVNativeButtonWidget::sizeToContent()
{
    BVButton* made = button();
    if (!made)
        return;
    QSize const fitted = made->sizeHint();
    VXRect frame = exteriorRect();
    // Room beside the title: with an average character width of 7, a hint 60 wide gives a frame 74
    // wide. Without a font nothing is added.
    float widen = _font ? 2 * _font->averageWidth() : 0;
    frame.setSize(VXSize(float(fitted.width()) + widen, float(fitted.height())));
    setExteriorRect(frame);
}

bool BVNativeButtonWidget::setImageUsingResource(std::string const& name)
{
    _imageResource = name;
    onUpdateColors();
    return true;
}

void BVNativeButtonWidget::setFont(VXFont const* font)
{
    QFont const* qfont = qfontOf(font);
    if (!qfont)
        return;
    // Kept for sizeToContent, which reads the average width from it later.
    _font = font;
    if (BVButton* made = button())
        made->setFont(*qfont);
}

void BVNativeButtonWidget::setText(std::string const& text)
{
    if (BVButton* made = button())
        made->setText(QString::fromStdString(text));
    if (_standIn)
        onUpdateColors();
}

std::string BVNativeButtonWidget::text() const
{
    BVButton* made = button();
    return made ? made->text().toStdString() : std::string();
}

void BVNativeButtonWidget::setType(ButtonType type)
{
    if (BVButton* made = button())
        made->setKind(type);
    // Set before onUpdateColors, which reads it to pick the colours.
    _type = type;
    onUpdateColors();
}

void BVNativeButtonWidget::setSelected(bool selected)
{
    if (BVButton* made = button())
        made->setChecked(selected);
}

bool BVNativeButtonWidget::selected() const
{
    BVButton* made = button();
    return made && made->isChecked();
}

void BVNativeButtonWidget::setBorderMask(unsigned int mask)
{
    _borderMask = mask;
    if (BVButton* made = button())
        made->setBorderMask(mask);
}

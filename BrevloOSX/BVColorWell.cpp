/*
 * Lets many colour swatches share one colour dialog, of which at most one, the active well,
 * receives changes. A click runs activate(), which takes the panel over from the earlier well,
 * shows this well's colour in it and connects to its changes. Each change then comes back through
 * panelChanged(), which stores the colour and tells the peer. The panel and the active well are
 * held in static QPointers, which turn null by themselves when their object is deleted.
 */
#include "BVColorWell.h"

#include "runtime/VXColor.h"
#include "widgets/VXNativeColorPickerWidget.h"

#include "BVConvert.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

namespace {

QPointer<QColorDialog>& panel()
{
    static QPointer<QColorDialog> shared;
    return shared;
}

QPointer<BVColorWell>& activeWell()
{
    static QPointer<BVColorWell> active;
    return active;
}

// The program's own colours, offered first among the panel's standard colours.
void offerNamedColors()
{
    std::pair<char const*, VXColor> const channels[] = {
        {"Power", colorPower},         {"Heart Rate", colorHeartRate}, {"Cadence", colorCadence},
        {"Speed", colorSpeed},         {"Elevation", colorAltitude},   {"Temperature", colorTemperature},
    };
    char const* const literals[] = {"#F229CB", "#083A87", "#FEFC38", "#FEFC38", "#FC0D1B", "#FD9840", "#1FCA6A",
                                    "#7F0F7E", "#A6A6A6", "#6DFD46", "#FD9840", "#BE0712", "#0B24FB", "#FC0D1B",
                                    "#FC3DCA", "#1FCA6A", "#1EB1ED", "#BE0712", "#6EFFFE", "#FC1368", "#FFFFFF",
                                    "#808080"};
    // The six channel colours take slots 0 to 5 and the 22 literals slots 6 to 27.
    int slot = 0;
    for (auto const& channel : channels) {
        QColor colour = toQColor(channel.second);
        // The colours are offered fully opaque, whatever alpha the program draws them with.
        colour.setAlphaF(1);
        QColorDialog::setStandardColor(slot++, colour);
    }
    for (char const* literal : literals)
        QColorDialog::setStandardColor(slot++, QColor(QString::fromLatin1(literal)));
}

} // namespace

BVColorWell::BVColorWell(VXNativeColorPickerWidget* peer, QWidget* parent) : QAbstractButton(parent), _native(peer)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &BVColorWell::activate);
}

BVColorWell::~BVColorWell()
{
    deactivate();
}

void BVColorWell::setColor(QColor const& color)
{
    _color = color;
    update();
}

QColorDialog* BVColorWell::sharedColorPanel(bool make)
{
    if (!panel() && make) {
        auto* made = new QColorDialog();
        made->setOption(QColorDialog::ShowAlphaChannel, true);
        made->setOption(QColorDialog::NoButtons, true);
        // Closing the panel only hides it, so the same dialog serves the next activation.
        made->setAttribute(Qt::WA_DeleteOnClose, false);
        panel() = made;
        offerNamedColors();
    }
    return panel().data();
}

void BVColorWell::closeSharedColorPanel()
{
    if (QColorDialog* shared = panel())
        shared->close();
}

void BVColorWell::activate()
{
    QColorDialog* shared = sharedColorPanel(true);
    if (activeWell() != this) {
        // The earlier well has to be disconnected first, or a colour picked for this one would
        // change both.
        if (activeWell())
            activeWell()->deactivate();
        activeWell() = this;
    }
    // Clicking a well that is already active would otherwise add a second connection.
    shared->disconnect(this);
    {
        // Showing this well's colour is no change by the user.
        QSignalBlocker quiet(shared);
        shared->setCurrentColor(_color);
    }
    connect(shared, &QColorDialog::currentColorChanged, this, &BVColorWell::panelChanged);
    shared->show();
    shared->raise();
}

void BVColorWell::deactivate()
{
    // Only the active well clears the shared pointer, so deactivating or destroying another well
    // leaves the active one in place.
    if (activeWell() == this)
        activeWell().clear();
    if (QColorDialog* shared = panel())
        shared->disconnect(this);
}

bool BVColorWell::isActive() const
{
    return activeWell() == this;
}

void BVColorWell::deactivateWellsIn(QWidget* widget)
{
    if (!widget)
        return;
    for (BVColorWell* well : widget->findChildren<BVColorWell*>(Qt::FindDirectChildrenOnly))
        well->deactivate();
}

void BVColorWell::panelChanged(QColor const& color)
{
    if (!color.isValid() || color == _color)
        return;
    setColor(color);
    // The colour is stored before this call, so a peer that asks for color() inside it gets the
    // new one.
    if (VXNativeColorPickerWidget* peer = _native)
        peer->colorChanged();
}

void BVColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRectF const frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.fillRect(frame.adjusted(3, 3, -3, -3), _color);
    painter.setPen(isActive() ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
    painter.drawRect(frame);
}

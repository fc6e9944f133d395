/*
 * Makes a button picture from a resource's name and a font. A name found in the fixed table
 * becomes a sign drawn in lines on a square; any other is split into words and drawn as centred
 * text. Both are white on a transparent ground and sized from the font's height. A name that
 * leaves no words gives a null image.
 */
#include "BVStandInFace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

enum class Sign { None, Back, Menu, SplitLeft, SplitRight, SplitBottom, Add, Remove, More, Up, Down };

// The whole name must match, extension and letter case included; None sends make on to the words.
Sign signOf(std::string const& resource)
{
    // The window's own buttons, and the grid's below a list.
    static struct {
        char const* resource;
        Sign sign;
    } const signs[] = {
        {"BackButton.png", Sign::Back},       {"SettingsButton.png", Sign::Menu},
        {"SplitLeft.png", Sign::SplitLeft},   {"SplitRight.png", Sign::SplitRight},
        {"SplitBottom.png", Sign::SplitBottom}, {"gridadd.png", Sign::Add},
        {"griddelete.png", Sign::Remove},     {"gridmenu.png", Sign::More},
        {"gridup.png", Sign::Up},             {"griddown.png", Sign::Down},
    };
    for (auto const& entry : signs)
        if (resource == entry.resource)
            return entry.sign;
    return Sign::None;
}

QImage drawSign(Sign sign, QFont const& font)
{
    // A font height of 16 gives a side of 24 and, below, a stroke of 2. The lower limits keep the
    // sign visible with tiny fonts.
    int const side = std::max(12, int(std::lround(QFontMetricsF(font).height() * 1.5)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    double const s = side;
    double const stroke = std::max(1.5, s / 12);
    painter.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Coordinates are fractions of the side, so the signs scale with the font.
    QRectF const pane(s * 0.15, s * 0.22, s * 0.7, s * 0.56);
    switch (sign) {
    case Sign::Back: {
        QPainterPath chevron;
        chevron.moveTo(s * 0.6, s * 0.22);
        chevron.lineTo(s * 0.35, s * 0.5);
        chevron.lineTo(s * 0.6, s * 0.78);
        painter.drawPath(chevron);
        break;
    }
    case Sign::Menu:
        for (double y : {0.3, 0.5, 0.7})
            painter.drawLine(QPointF(s * 0.2, s * y), QPointF(s * 0.8, s * y));
        break;
    case Sign::SplitLeft:
    case Sign::SplitRight:
    case Sign::SplitBottom: {
        // The window's outline with the pane the button shows or hides filled in.
        painter.drawRect(pane);
        // A third of the pane is filled. At a side of 100 the pane runs from x = 15 to 85, and the
        // right split fills from about 61.7. setLeft and setTop move one edge and hold the
        // opposite one, which keeps the fill against the outline.
        QRectF filled = pane;
        if (sign == Sign::SplitLeft)
            filled.setWidth(pane.width() / 3);
        else if (sign == Sign::SplitRight)
            filled.setLeft(pane.right() - pane.width() / 3);
        else
            filled.setTop(pane.bottom() - pane.height() / 3);
        painter.fillRect(filled, Qt::white);
        break;
    }
    case Sign::Add:
        painter.drawLine(QPointF(s * 0.5, s * 0.25), QPointF(s * 0.5, s * 0.75));
        painter.drawLine(QPointF(s * 0.25, s * 0.5), QPointF(s * 0.75, s * 0.5));
        break;
    case Sign::Remove:
        painter.drawLine(QPointF(s * 0.25, s * 0.5), QPointF(s * 0.75, s * 0.5));
        break;
    case Sign::More:
        // The dots need a brush to be solid; without one just their outlines would be drawn.
        painter.setBrush(Qt::white);
        for (double x : {0.28, 0.5, 0.72})
            painter.drawEllipse(QPointF(s * x, s * 0.5), stroke * 0.7, stroke * 0.7);
        break;
    case Sign::Up:
    case Sign::Down: {
        // A chevron pointing the way the row moves.
        double const tip = sign == Sign::Up ? 0.35 : 0.65;
        // y grows downwards, so a tip at 0.35 lies above a base at 0.62 and points up.
        double const base = sign == Sign::Up ? 0.62 : 0.38;
        QPainterPath chevron;
        chevron.moveTo(s * 0.25, s * base);
        chevron.lineTo(s * 0.5, s * tip);
        chevron.lineTo(s * 0.75, s * base);
        painter.drawPath(chevron);
        break;
    }
    case Sign::None:
        break;
    }
    return image;
}

} // namespace

QString BVStandInFace::words(std::string const& resource)
{
    QString name = QString::fromStdString(resource);
    // The extension goes first, because the suffix test below looks at the end of the name. A dot
    // in first place does not count as the start of an extension.
    int const dot = name.lastIndexOf('.');
    if (dot > 0)
        name.truncate(dot);
    // The light and dark variants of a picture say the same.
    if ((name.endsWith("Pos") || name.endsWith("Neg")) && name.size() > 3)
        name.chop(3);
    // The length tests keep a name from being emptied: "CheckPos" loses "Pos" above and then stays
    // "Check".
    if (name.startsWith("Check") && name.size() > 5)
        name.remove(0, 5);
    QString spaced;
    for (int i = 0; i < name.size(); ++i) {
        QChar const c = name.at(i);
        if (c == '_' || c == '-') {
            spaced += ' ';
            continue;
        }
        // A space goes in only where a capital follows a small letter, so runs of capitals stay
        // whole: "MountainBike" becomes "Mountain Bike", but "GPSTrack" is unchanged.
        if (i > 0 && c.isUpper() && name.at(i - 1).isLower())
            spaced += ' ';
        spaced += c;
    }
    // Trims the ends and joins repeated spaces, so "_a__b" gives "a b".
    return spaced.simplified();
}

QImage BVStandInFace::make(std::string const& resource, QFont const& font)
{
    Sign const sign = signOf(resource);
    if (sign != Sign::None)
        return drawSign(sign, font);
    QString const text = words(resource);
    // Reached with an empty name, or with one made of separators such as "_.png".
    if (text.isEmpty())
        return QImage();
    QFontMetricsF const metrics(font);
    // A ground twice the text's height: a button of two lines shows the words at their size.
    int const height = std::max(1, int(std::ceil(metrics.height() * 2)));
    // Half a text height is left free on either side: a text 40 wide in a font 16 high gives an
    // image of 56 by 32.
    int const width = std::max(1, int(std::ceil(metrics.horizontalAdvance(text) + metrics.height())));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, text);
    return image;
}

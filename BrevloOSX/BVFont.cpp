/*
 * Measures text for the core's fonts. BVFont keeps a QFont beside the size and style given to its
 * base, and layoutSize lays text out line by line without painting; each call builds its own
 * QTextLayout, so calls share no state.
 */
#include "BVFont.h"

#include <QTextLayout>

#include <algorithm>
#include <cmath>

BVFont::BVFont(QFont const& font, float size, bool bold, bool italic, bool fixed)
    : VXFont(size, bold, italic, fixed), _font(font)
{
}

QSizeF BVFont::layoutSize(QFont const& font, QString const& text, double width, double height, bool wrap)
{
    auto clampExtent = [](double v) {
        if (!std::isfinite(v) || v > maxLayoutExtent)
            return maxLayoutExtent;
        return std::max(0.0, v);
    };
    double const limitW = clampExtent(width);
    double const limitH = clampExtent(height);

    QString lineText = text;
    // QTextLayout starts a new line at a line separator but not at '\n'.
    lineText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lineText, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double usedW = 0;
    double usedH = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(limitW);
        if (usedH > 0 && usedH + line.height() > limitH + 0.01)
            break;
        line.setPosition(QPointF(0, usedH));
        usedW = std::max(usedW, std::min(double(line.naturalTextWidth()), limitW));
        usedH += line.height();
    }
    layout.endLayout();
    return QSizeF(std::ceil(usedW * 1000.0) / 1000.0, std::min(usedH, limitH));
}

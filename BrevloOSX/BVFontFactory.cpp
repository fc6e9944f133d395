/*
 * Builds BVFont objects from the desktop's general or fixed font. The requested percentage is
 * turned into points, style flags are applied, and the finished font is then measured so that the
 * core gets its average character width, line spacing and ascent.
 */
#include "BVFontFactory.h"

#include "BVFont.h"

#include "app/VXApp.h"
#include "runtime/VXClass.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <cstring>

namespace {

VXObject* makeFactory()
{
    return new BVFontFactory();
}

VXClass const registration("BVFontFactory", &makeFactory);

// The user's standard size in points; a fixed size when no GUI application exists yet.
double standardPointSize(bool fixed)
{
    if (!QGuiApplication::instance())
        return 13.0;
    QFont const base = QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    double const size = base.pointSizeF();
    return size > 0 ? size : 13.0;
}

} // namespace

VXFont* BVFontFactory::makeFont(float size, bool bold, bool italic, bool fixed)
{
    // A NaN, zero, negative or huge size gives null, so callers must check the result.
    if (!std::isfinite(size) || size <= 0.0f || size > 10000.0f)
        return nullptr;
    QFont font = QGuiApplication::instance()
                     ? QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont)
                     : QFont();
    if (fixed)
        font.setStyleHint(QFont::Monospace);
    double const standard = standardPointSize(fixed);
    // At a standard of 13 points, 150 per cent gives 19.5.
    font.setPointSizeF(size == 100.0f ? standard : standard * double(size) / 100.0);
    if (bold)
        font.setBold(true);
    if (italic)
        font.setItalic(true);

    auto* made = new BVFont(font, size, bold, italic, fixed);
    // Measured after bold and italic are set, since both change widths. Latin-1 yields one
    // character per byte, so dividing by strlen gives a true average.
    QSizeF const testSize =
        BVFont::layoutSize(font, QString::fromLatin1(_testString), BVFont::maxLayoutExtent, BVFont::maxLayoutExtent, false);
    QFontMetricsF const metrics(font);
    float const average = float(testSize.width() / double(std::strlen(_testString)));
    made->setMetrics(average, float(metrics.lineSpacing()), float(metrics.ascent()));
    return made;
}

#pragma once

#include "widgets/VXFont.h"

#include <QFont>
#include <QSizeF>
#include <QString>
#include <QTextOption>

// A core font over a QFont. QFont and QTextLayout may be used off the main thread, so chart
// threads measure with it too.
class BVFont : public VXFont {
public:
    BVFont(QFont const& font, float size, bool bold, bool italic, bool fixed);

    QFont const& qfont() const { return _font; }

    // Largest box handed to Qt's text layout: beyond it the fixed-point layout overflows.
    static constexpr double maxLayoutExtent = 1.0e6;

    // The size the text takes laid out in the font within width x height (clamped); word
    // wrap when wrap is true, else one line per paragraph.
    static QSizeF layoutSize(QFont const& font, QString const& text, double width, double height, bool wrap);

private:
    QFont _font;
};

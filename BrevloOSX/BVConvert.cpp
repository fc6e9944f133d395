/*
 * Stateless conversions of times, colours, geometry and document types between the core's values
 * and Qt's. Unusable input gives a default instead of an error: an invalid moment a
 * default-constructed value, a non-finite colour channel or pixel edge zero, an unknown identifier
 * an empty string. Control peers chain two of the steps, aligning a rectangle to device pixels
 * before rounding it to the whole pixels a widget takes.
 */
#include "BVConvert.h"

#include "runtime/VXNumbers.h"

#include <QDate>
#include <QEvent>
#include <QMetaEnum>
#include <QTime>

#include <cmath>

VXDateTime toVXDateTime(QDateTime const& moment, bool keepMilliseconds)
{
    VXDateTime result;
    if (!moment.isValid())
        return result;
    QDateTime const local = moment.toLocalTime();
    QDate const d = local.date();
    QTime const t = local.time();
    // Years before the common era are negative in Qt and would wrap to huge numbers when cast to
    // unsigned.
    if (d.year() < 0)
        return result;
    result.setDateTime(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()), unsigned(t.hour()),
                       unsigned(t.minute()), unsigned(t.second()), keepMilliseconds ? unsigned(t.msec()) : 0u);
    return result;
}

QDateTime toQDateTime(VXDateTime const& value)
{
    // Milliseconds are not carried over, so a value made with keepMilliseconds loses them on the
    // way back.
    return QDateTime(QDate(int(value.year()), int(value.month()), int(value.day())),
                     QTime(int(value.hour()), int(value.minute()), int(value.second())), Qt::LocalTime);
}

QDateTime toQDateTime(VXDate const& date)
{
    return QDateTime(QDate(int(date.year()), int(date.month()), int(date.day())), QTime(0, 0, 0), Qt::LocalTime);
}

QColor toQColor(VXColor const& color)
{
    // NaN and both infinities become 0, so an infinite alpha gives full transparency; finite
    // values are clamped, 1.2 to 1.
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(float(unit(color.red())), float(unit(color.green())), float(unit(color.blue())),
                            float(unit(color.alpha())));
}

VXColor toVXColor(QColor const& color)
{
    return VXColor::colorWithFloats(float(color.redF()), float(color.greenF()), float(color.blueF()),
                                    float(color.alphaF()));
}

QRectF toQRectF(VXRect const& rect)
{
    return QRectF(rect.x(), rect.y(), rect.width(), rect.height());
}

VXRect toVXRect(QRectF const& rect)
{
    return VXRect(float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height()));
}

QPointF toQPointF(VXPoint const& point)
{
    return QPointF(point.x(), point.y());
}

VXRect makeAlignedRect(VXRect const& rect, float scale)
{
    // A zero, negative or NaN ratio counts as 1. At ratio 2 an x of 10.3 becomes 20.6, then 21,
    // then 10.5, while a width of 5.4 becomes 10.8, then 10, then 5.
    float const s = scale > 0 ? scale : 1.0f;
    float const x = float(roundToInt(double(rect.x() * s))) / s;
    float const y = float(roundToInt(double(rect.y() * s))) / s;
    float const w = float(roundDownToInt(double(rect.width() * s))) / s;
    float const h = float(roundDownToInt(double(rect.height() * s))) / s;
    return VXRect(x, y, w, h);
}

QRect toPixelRect(VXRect const& rect)
{
    auto clampInt = [](double v) {
        if (!std::isfinite(v))
            return 0;
        // Converting a double beyond the range of int is undefined, so the value is limited before
        // the cast.
        return int(std::clamp(std::round(v), -1.0e8, 1.0e8));
    };
    int const left = clampInt(rect.x());
    int const top = clampInt(rect.y());
    // The far edge is rounded, not the width: x 0.4 and width 10.4 give edges 0 and 11, and a
    // neighbour starting at 10.8 begins at 11 too.
    int const right = clampInt(double(rect.x()) + rect.width());
    int const bottom = clampInt(double(rect.y()) + rect.height());
    // QRect's second corner is inclusive, hence the minus one; equal edges give a width of 0.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

VXPoint snapToPixels(QPointF const& point, float scale)
{
    float const s = scale > 0 ? scale : 1.0f;
    return VXPoint(float(roundToInt(point.x() * s)) / s, float(roundToInt(point.y() * s)) / s);
}

namespace {

struct DocumentTypeName {
    char const* type;
    char const* extension;
};

constexpr DocumentTypeName documentTypes[] = {
    {"com.harrowfen.zyl4settings", "zyl4settings"}, {"com.harrowfen.zyl4home", "zyl4home"},
    {"com.harrowfen.zyl4chart", "zyl4chart"},       {"com.harrowfen.zyl4cache", "zyl4cache"},
    {"com.harrowfen.zyl4athlete", "zyl4athlete"},   {"com.harrowfen.zyl4", "zyl4"},
};

constexpr char const* otherTypePrefix = "org.zyl4.extension.";

std::string asciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

} // namespace

std::string typeForExtension(std::string const& extension)
{
    // Case is lost here: "FIT" becomes "org.zyl4.extension.fit" and comes back as "fit".
    std::string const lower = asciiLower(extension);
    for (DocumentTypeName const& known : documentTypes)
        if (lower == known.extension)
            return known.type;
    return otherTypePrefix + lower;
}

std::string extensionFromUTI(std::string const& type)
{
    for (DocumentTypeName const& known : documentTypes)
        if (type == known.type)
            return known.extension;
    std::string const prefix = otherTypePrefix;
    // The bare prefix, which an empty extension produces, fails the size test and ends as the
    // empty string.
    if (type.size() > prefix.size() && type.compare(0, prefix.size(), prefix) == 0)
        return type.substr(prefix.size());
    return std::string();
}

std::string bundleIdentifierForApplicationName(std::string const&)
{
    return std::string();
}

std::string eventName(QEvent const& event)
{
    QMetaEnum const names = QMetaEnum::fromType<QEvent::Type>();
    char const* name = names.valueToKey(int(event.type()));
    // The key is null for a value the enum does not name, and a string must not be built from
    // null.
    return name ? name : std::string();
}

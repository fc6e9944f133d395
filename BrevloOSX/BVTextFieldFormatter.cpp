/*
 * Decides whether a one-line field accepts a proposed text. The length is tested first, then the
 * characters, against a refused set for Filename or an allowed set for the number and time types,
 * and last the count and place of signs, points or colons.
 */
#include "BVTextFieldFormatter.h"

#include <clocale>

namespace {

// The first character of a locale text, or none.
QString firstOf(char const* text)
{
    if (!text || !*text)
        return QString();
    return QString::fromLocal8Bit(text).left(1);
}

} // namespace

bool BVTextFieldFormatter::isPartialStringValid(QString const& text) const
{
    if (text.size() > _maxLength)
        return false;
    // Without character rules, the length limit above is the one check.
    if (_type == None || _type > Filename)
        return true;
    if (_type == Filename) {
        static QString const refused = QStringLiteral("<>:\"\\/|?*`");
        for (QChar const c : text) {
            if (refused.contains(c))
                return false;
        }
        return true;
    }
    std::lconv const* conventions = std::localeconv();
    QString allowed = QStringLiteral("0123456789");
    // Separators come from the current C locale; one that is empty there, as the thousands
    // separator is in the "C" locale, adds nothing.
    allowed += firstOf(conventions ? conventions->thousands_sep : nullptr);
    QString const minus = firstOf(conventions ? conventions->negative_sign : nullptr);
    QString const point = firstOf(conventions ? conventions->decimal_point : nullptr);
    switch (_type) {
    case Integer:
        allowed += minus;
        break;
    case Nonnegative:
        allowed += point;
        break;
    case Real:
        allowed += minus;
        allowed += point;
        break;
    case Time:
        allowed += QLatin1Char(':');
        break;
    default:
        break;
    }
    allowed += QStringLiteral("()+-*/^");
    for (QChar const c : text) {
        if (!allowed.contains(c))
            return false;
    }
    // One minus at most, and at the front: "-5" passes, "5-3" and "--5" are refused.
    if (_type == Integer || _type == Real) {
        if (text.count(QLatin1Char('-')) > 1 || text.indexOf(QLatin1Char('-')) > 0)
            return false;
    }
    if ((_type == Nonnegative || _type == Real) && text.count(QLatin1Char('.')) > 1)
        return false;
    // Two colons are enough for "1:02:03"; a third is refused.
    if (_type == Time && text.count(QLatin1Char(':')) > 2)
        return false;
    return true;
}

QValidator::State BVTextFieldFormatter::validate(QString& text, int&) const
{
    // Intermediate is not used, so a half-typed "-" in an Integer field already counts as
    // acceptable and does not hold back the end of editing.
    return isPartialStringValid(text) ? Acceptable : Invalid;
}

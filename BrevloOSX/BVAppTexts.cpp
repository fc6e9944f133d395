/*
 * Turns dates, times and text into what the person sees, and typed text back into dates, and
 * supplies small services such as digests, identifiers and the program's name. Dates go out
 * through one shared set of formats, with the words for today and its neighbours tried first where
 * a method allows them. Typed dates are read in the person's own formats before an ISO date is
 * searched for. Text lengths and positions in the substring methods count user-perceived
 * characters, neither bytes nor code points.
 */
#include "BVApp.h"

#include "home/VXSettingsDocument.h"

#include "BVConvert.h"
#include "BVFont.h"
#include "BVLocalizedDates.h"

#include "runtime/VXDate.h"
#include "runtime/VXDateTime.h"
#include "runtime/VXRect.h"
#include "runtime/VXSize.h"
#include "runtime/VXTime.h"
#include "runtime/VXTranslate.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString qstr(std::string const& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string utf8(QString const& text)
{
    return text.toUtf8().toStdString();
}

bool isValidUTF8(std::string const& text)
{
    // Decoding replaces each bad byte sequence, so the bytes return unchanged only if they were
    // valid to begin with.
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8() == QByteArray(text.data(), qsizetype(text.size()));
}

// The formatters are made once, safely also when a worker formats the first date. Each call
// works on its own copy: QLocale is reentrant, not thread-safe on one shared object.
struct DateFormats {
    QLocale locale = QLocale::system();
    QString longDate = QStringLiteral("ddd, MMM d, yyyy");
};

DateFormats const& dateFormats()
{
    static DateFormats const formats;
    return formats;
}

// The moment of a day serial, in UTC so the date shows as that date.
QDate toQDate(VXDate const& date)
{
    return QDate(int(date.year()), int(date.month()), int(date.day()));
}

// Gives a word only for yesterday, today and tomorrow; the empty string tells the caller to format
// the date itself. Today is read anew each time, so the same date gets another word after
// midnight.
std::string relativeDay(VXDate const& date)
{
    VXDate const today = VXDate::currentDate();
    // Both serials are widened before subtracting, so that a day in the past gives a negative
    // difference.
    long const diff = long(date.serial()) - long(today.serial());
    if (diff == 0)
        return translate("Today");
    if (diff == -1)
        return translate("Yesterday");
    if (diff == 1)
        return translate("Tomorrow");
    return std::string();
}

// Starts of user-perceived characters, plus the text's end.
std::vector<qsizetype> graphemeStarts(QString const& text)
{
    // The list has one entry more than there are characters: "abc" gives 0, 1, 2, 3 and empty text
    // just 0. Callers take size() - 1 as the count and use the last entry as the end of the final
    // character.
    std::vector<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype pos = 0;
    starts.push_back(0);
    while ((pos = finder.toNextBoundary()) > 0)
        starts.push_back(pos);
    if (starts.back() != text.size())
        starts.push_back(text.size());
    return starts;
}

// Qt reads a two-digit year as one of 1900 to 1999: moved to the year of that name nearest today.
QDate withNearestCentury(QDate const& day, QString const& format, QDate const& today)
{
    bool const twoDigits = format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
    if (!twoDigits || !day.isValid() || !today.isValid())
        return day;
    // Adding 100 before the second remainder keeps the result within 0 to 99 also for a negative
    // year.
    int const named = ((day.year() % 100) + 100) % 100;
    int year = today.year() - ((today.year() % 100) + 100) % 100 + named;
    // The result lies from 79 years before today's year to 20 after it. In 2025, "45" stays 2045,
    // while "46" gives 2046, beyond the limit, and becomes 1946. Late in a century the other
    // branch applies: in 2085, "05" first gives 2005 and becomes 2105.
    if (year > today.year() + 20)
        year -= 100;
    else if (year <= today.year() - 80)
        year += 100;
    QDate const moved(year, day.month(), day.day());
    return moved.isValid() ? moved : day;
}

} // namespace

// Tries date with time before date alone, first in the short and then in the long format; a date
// alone means midnight. The whole text must fit a format, and an invalid result means none did.
// The caller passes today, which matters only for two-digit years.
QDateTime readLocalizedDateTime(QString const& text, QLocale const& locale, QDate const& today)
{
    QString const input = text.trimmed();
    for (auto format : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime moment = locale.toDateTime(input, format);
        if (moment.isValid()) {
            moment.setDate(withNearestCentury(moment.date(), locale.dateTimeFormat(format), today));
            return moment;
        }
        QDate const day = locale.toDate(input, format);
        if (day.isValid())
            return QDateTime(withNearestCentury(day, locale.dateFormat(format), today), QTime(0, 0));
    }
    return QDateTime();
}

std::string BVApp::localizedDisplayDate(VXDate const& date) const
{
    std::string const word = relativeDay(date);
    return word.empty() ? localizedShortDate(date) : word;
}

std::string BVApp::localizedLongDate(VXDate const& date) const
{
    std::string const word = relativeDay(date);
    if (!word.empty())
        return word;
    // A copy of the shared locale, as is taken in each formatting method here; see DateFormats.
    QLocale const locale = dateFormats().locale;
    return utf8(locale.toString(toQDate(date), dateFormats().longDate));
}

std::string BVApp::localizedShortDate(VXDate const& date) const
{
    QLocale const locale = dateFormats().locale;
    return utf8(locale.toString(toQDate(date), QLocale::ShortFormat));
}

std::string BVApp::localizedTimeOfDay(VXTime const& time) const
{
    QLocale const locale = dateFormats().locale;
    return utf8(locale.toString(QTime(int(time.hour()), int(time.minute()), int(time.second())), QLocale::ShortFormat));
}

std::string BVApp::localizedDayOfWeek(VXDate const& date, bool shortForm) const
{
    QLocale const locale = dateFormats().locale;
    return utf8(locale.toString(toQDate(date), shortForm ? QStringLiteral("ddd") : QStringLiteral("dddd")));
}

std::string BVApp::localizedMonth(VXDate const& date, bool shortForm) const
{
    QLocale const locale = dateFormats().locale;
    return utf8(locale.toString(toQDate(date), shortForm ? QStringLiteral("MMM") : QStringLiteral("MMMM")));
}

// Qt promises only the sign of its result, so it is reduced to -1, 0 or 1.
int BVApp::utf8CompareNoCase(std::string const& a, std::string const& b) const
{
    int const c = QString::compare(qstr(a), qstr(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The position counts UTF-16 units of the converted text, so it is neither a byte offset nor a
// position for utf8Substr. It is -1 when nothing is found.
int BVApp::findNoCase(std::string const& text, std::string const& pattern)
{
    return int(qstr(text).indexOf(qstr(pattern), 0, Qt::CaseInsensitive));
}

VXDateTime BVApp::stringToLocalizedDateTime(std::string const& text) const
{
    QString const input = qstr(text);
    QLocale const locale = dateFormats().locale;
    // The whole text in the user's own formats first.
    QDateTime const moment = readLocalizedDateTime(input, locale, QDate::currentDate());
    if (moment.isValid())
        return toVXDateTime(moment);
    // Then the first ISO date, with an optional time, anywhere in the text.
    static QRegularExpression const iso(
        QStringLiteral("(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[T ](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?"));
    QRegularExpressionMatch const match = iso.match(input);
    if (match.hasMatch()) {
        QDate const day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        // Groups that did not take part are empty and convert to 0, so "2024-3-5" means midnight
        // and "2024-3-5 14:30" means 14:30:00.
        QTime const time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        // The pattern checks digits only. "2024-13-40" matches it but is no date, and the result
        // is then the null date; later dates in the text are not tried.
        if (day.isValid() && time.isValid())
            return toVXDateTime(QDateTime(day, time));
    }
    return nullDateTime;
}

VXRect BVApp::textBoundsX(std::string text, VXFont const* font, VXSize const& size) const
{
    // The cast gives null for a null font and for one of another kind, and either ends in the null
    // rectangle, as does text that is not valid UTF-8.
    auto const* platformFont = dynamic_cast<BVFont const*>(font);
    if (!platformFont || !isValidUTF8(text))
        return nullRect;
    QSizeF const used = BVFont::layoutSize(platformFont->qfont(), qstr(text), size.width(), size.height(), true);
    return VXRect(0, 0, float(used.width()), float(used.height()));
}

std::string BVApp::asciiToUTF8(char const* text) const
{
    if (!text)
        return std::string();
    // ASCII is already UTF-8, so it is copied as it is; a single byte above 127 rejects the whole
    // text. Without the cast, a signed char would be negative there and pass the test.
    for (char const* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) > 127)
            return std::string();
    return std::string(text);
}

// A letter followed by a combining accent counts as one.
int BVApp::utf8Strlen(std::string const& text) const
{
    if (text.empty())
        return 0;
    return int(graphemeStarts(qstr(text)).size() - 1);
}

// A negative length means up to the end, and a start beyond the text gives an empty string. For
// "abcd", start 1 and length 2, end is 3 and the piece runs from starts[1] to starts[3]: "bc".
std::string BVApp::utf8Substr(std::string const& text, int start, int length) const
{
    if (length == 0 || start < 0)
        return std::string();
    QString const input = qstr(text);
    std::vector<qsizetype> const starts = graphemeStarts(input);
    size_t const count = starts.size() - 1;
    if (size_t(start) >= count)
        return std::string();
    size_t const end = length < 0 ? count : std::min(count, size_t(start) + size_t(length));
    return utf8(input.mid(starts[size_t(start)], starts[end] - starts[size_t(start)]));
}

int BVApp::localTimeBias() const
{
    // In milliseconds and positive east of Greenwich: an hour ahead of UTC is 3600000. Daylight
    // saving counts when it is in force now.
    return QDateTime::currentDateTime().offsetFromUtc() * 1000;
}

int BVApp::random() const
{
    // All 32 random bits are kept, so the result can be negative; a caller who wants a range must
    // allow for that.
    return int(QRandomGenerator::system()->generate());
}

VXDateTime BVApp::now() const
{
    // With its milliseconds: the log's stamps time the program's own steps.
    return toVXDateTime(QDateTime::currentDateTime(), true);
}

std::string BVApp::applicationVersion() const
{
    // Set once by the build; data stores record it and refuse builds below 19.
    return ZYL4_BUILD_NUMBER;
}

std::string BVApp::applicationName() const
{
    std::string name = "ZYL4 Build " + applicationVersion();
    // The settings document may be absent, in which case the plain name is returned.
    if (VXSettingsDocument* settings = settingsDocument(); settings && settings->safeMode())
        name += " [SAFE MODE]";
    return name;
}

std::string BVApp::md5sum(std::string const& text) const
{
    QByteArray const digest =
        QCryptographicHash::hash(QByteArray(text.data(), qsizetype(text.size())), QCryptographicHash::Md5);
    // The digest is 16 raw bytes, not hexadecimal text. It may contain zero bytes, so its size
    // must be given.
    return std::string(digest.constData(), size_t(digest.size()));
}

std::string BVApp::uniqueIdentifier() const
{
    // Id128 writes 32 hexadecimal digits without braces or dashes.
    return utf8(QUuid::createUuid().toString(QUuid::Id128).toUpper());
}

#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// A date, with a time if any, written in the locale's own short or long format; invalid when the
// text is none. A two-digit year means the year of that name nearest today: at most twenty years
// ahead, else in the eighty years before. Any thread.
QDateTime readLocalizedDateTime(QString const& text, QLocale const& locale, QDate const& today);

#pragma once
// The program's own short date format. The start-up sets it to "yyyy-MM-dd";
// the desktop's locale settings are neither read nor changed, so every date
// the program shows or writes as text looks the same on every machine.

#include <QDate>
#include <QDateTime>
#include <QString>

void SetShortDateFormat(const QString& pattern);
QString ShortDateFormat();

// A date (or the date part of a date-time) in the short date format; an
// invalid date gives the empty text.
QString FormatShortDate(const QDate& date);
QString FormatShortDate(const QDateTime& dateTime);

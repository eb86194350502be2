#include "ShortDate.h"

namespace {

QString& pattern()
{
    static QString p = QStringLiteral("yyyy-MM-dd");
    return p;
}

} // namespace

void SetShortDateFormat(const QString& p)
{
    pattern() = p.isEmpty() ? QStringLiteral("yyyy-MM-dd") : p;
}

QString ShortDateFormat()
{
    return pattern();
}

QString FormatShortDate(const QDate& date)
{
    // QDate::toString with a pattern uses fixed digits, never the locale.
    return date.isValid() ? date.toString(pattern()) : QString();
}

QString FormatShortDate(const QDateTime& dateTime)
{
    return FormatShortDate(dateTime.date());
}

#pragma once
// The quick-date menu of the finders and reports: each item a pair of days
// computed from today, nothing else.

#include <QDate>
#include <QList>
#include <QString>

namespace report {

struct DateRange {
    QDate from;
    QDate to;
    bool operator==(const DateRange&) const = default;
};

enum class QuickDate { Today, Yesterday, TwoDays, ThreeDays, Week, Month, Year, LastYear };

DateRange QuickRange(QuickDate which, const QDate& today);

// The item's caption ("今日", "昨天", ...).
QString QuickCaption(QuickDate which);

// The seven items of the finders' menu, in menu order.
QList<QuickDate> FinderQuickDates();

} // namespace report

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

// LastMonth: the whole month before today's; LastYear: 1 January to
// 31 December of the year before.
enum class QuickDate { Today, Yesterday, TwoDays, ThreeDays, Week, Month, Year, LastYear, LastMonth };

DateRange QuickRange(QuickDate which, const QDate& today);

// The item's caption ("今日", "昨天", ...).
QString QuickCaption(QuickDate which);

// The seven items of the finders' menu, in menu order.
QList<QuickDate> FinderQuickDates();

// The finders' seven, then "上月" and "去年" (the vehicle report's menu).
QList<QuickDate> LongQuickDates();

} // namespace report

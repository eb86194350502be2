/*
 * Turns a quick-date item into its first and last day, both included, counted from the caller's
 * day, not the clock. A new item needs a case in both switches and a place in a list.
 */
#include "QuickDates.h"

namespace report {

// Week, Month and Year run to the period's end, so their last day may lie after today.
DateRange QuickRange(QuickDate which, const QDate& today)
{
    switch (which) {
    case QuickDate::Today:
        return {today, today};
    case QuickDate::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case QuickDate::TwoDays:
        return {today.addDays(-1), today};
    case QuickDate::ThreeDays:
        return {today.addDays(-2), today};
    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so a Sunday steps back 6 days.
    case QuickDate::Week: {
        // Monday to Sunday of today's week.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        return {monday, monday.addDays(6)};
    }
    case QuickDate::Month: {
        const QDate first(today.year(), today.month(), 1);
        // The day before the next month's first fits any month length: 1 March 2024 gives 29
        // February.
        return {first, first.addMonths(1).addDays(-1)};
    }
    case QuickDate::Year:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case QuickDate::LastYear:
        return {QDate(today.year() - 1, 1, 1), QDate(today.year() - 1, 12, 31)};
    case QuickDate::LastMonth: {
        // From January this lands on 1 December of the year before.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        return {first, first.addMonths(1).addDays(-1)};
    }
    }
    // Reached only by a value outside the enum.
    return {today, today};
}

QString QuickCaption(QuickDate which)
{
    switch (which) {
    case QuickDate::Today:
        return QStringLiteral("今日");
    case QuickDate::Yesterday:
        return QStringLiteral("昨天");
    case QuickDate::TwoDays:
        return QStringLiteral("近两日");
    case QuickDate::ThreeDays:
        return QStringLiteral("近三日");
    case QuickDate::Week:
        return QStringLiteral("今周");
    case QuickDate::Month:
        return QStringLiteral("今月");
    case QuickDate::Year:
        return QStringLiteral("今年");
    case QuickDate::LastYear:
        return QStringLiteral("去年");
    case QuickDate::LastMonth:
        return QStringLiteral("上月");
    }
    return {};
}

QList<QuickDate> FinderQuickDates()
{
    return {QuickDate::Today, QuickDate::Yesterday, QuickDate::TwoDays, QuickDate::ThreeDays,
            QuickDate::Week,  QuickDate::Month,     QuickDate::Year};
}

QList<QuickDate> LongQuickDates()
{
    // Appends to the temporary list, month before year.
    return FinderQuickDates() << QuickDate::LastMonth << QuickDate::LastYear;
}

} // namespace report

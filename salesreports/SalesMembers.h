#pragma once
// The sales report windows as data: window key, captions, permissions,
// what they filter by and which definitions they show. The windows
// (uniRptSales.h) are built from a member; the main window opens them by key.

#include "SalesReportDefs.h"

#include <QList>
#include <QString>

#include <functional>

namespace salesrpt {

enum class Filter {
    Key,     // one name box (customer, salesman, driver, vehicle)
    Product, // a model box and a specification box
    None,    // only the period (profit, ABC)
};

struct Member {
    QString windowKey;      // "TfrmRptSale01"
    QString caption;        // the window's caption
    QString title;          // the banner, leading blanks kept: the log module and sheet name
    int viewId = 0;
    int exportId = 0;
    Source source = Source::Sales;
    Filter filter = Filter::Key;
    Key key = Key::Customer;
    QString filterLabel;    // the summary's name-box label
    QString objectName;     // the summary's name box ("edcs", "edyewuyuan", ...)
    bool sortable = true;   // header-click sorting in the summary
    bool longQuickDates = false;
    bool dates = true;      // the period pickers (the account balances have none)
    bool crossTable = false; // subtotal blocks, no drill-down
    // The detail window ("" for none).
    QString detailKey;
    QString detailCaption;
    QString detailLabel;
    QString emptyKey;       // the message of an empty detail key
    // A member whose figures are not the sums by key (the commission): its
    // own summary and detail definitions.
    std::function<const report::Definition&()> summaryDef;
    std::function<const report::Definition&()> detailDef;
};

const QList<Member>& Members();

// The order analysis: its summary (views by customer, by product, open
// lines) and the members of its two detail windows.
const Member& OrderSummaryMember();
const Member& OrderByCustomerMember();
const Member& OrderByProductMember();
const Member* MemberOf(const QString& windowKey);

// The summary and detail definitions of a member.
const report::Definition& SummaryOf(const Member& m);
const report::Definition& DetailOf(const Member& m);

// "<key>(<from>至<to>)", the sheet of a detail window's export.
QString DetailSheet(const QString& key, const QDate& from, const QDate& to);

} // namespace salesrpt

#pragma once
// The sales report windows as data: window key, captions, permissions,
// what they filter by and which definitions they show. The windows
// (uniRptSales.h) are built from a member; the main window opens them by key.

#include "SalesReportDefs.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <QString>

#include <functional>

namespace salesrpt {

enum class Filter {
    Key,     // one name box (customer, salesman, driver, vehicle)
    Product, // a model box and a specification box
    None,    // only the period (profit, ABC)
};

struct Member {
    QString windowKey; // "TfrmRptSale01"
    QString caption;   // the window's caption
    QString title;     // the banner, leading blanks kept: the log module and sheet name
    int viewId = 0;
    int exportId = 0;
    Source source = Source::Sales;
    Filter filter = Filter::Key;
    Key key = Key::Customer;
    QString filterLabel;  // the summary's name-box label
    QString objectName;   // the summary's name box ("edcs", "edyewuyuan", ...)
    bool sortable = true; // header-click sorting in the summary
    bool longQuickDates = false;
    bool wideDetail = false; // the detail window opens at 842 x 473 (else 676 x 395)
    bool dates = true;       // the period pickers (the account balances have none)
    bool crossTable = false; // subtotal blocks, no drill-down
    // The detail window ("" for none).
    QString detailKey;
    QString detailCaption;
    QString detailLabel;
    QString emptyKey; // the message of an empty detail key
    // A detail of the product filter that needs the model and the
    // specification each ("" : either one is enough, emptyKey says so).
    QString emptyModel;
    QString emptySpec;
    QString modelLabel = QStringLiteral("产品名称:");   // the summary's model box
    QString detailModelLabel = QStringLiteral("型号:"); // the detail's model box
    // A member of another area brings its own definitions, the table its
    // lists are read from and the opener of a detail line.
    std::function<const report::Definition&()> summary;
    std::function<const report::Definition&()> detail;
    QString listTable;
    std::function<void(QWidget* parent, const QString& id)> openLine;
};

const QList<Member>& Members();

// A summary keyed by a column of the sales lines, its rights those of its
// report module in the catalogue (reportPermission of the window key); the
// detail window is the key with "_Det".
Member KeyMember(const QString& windowKey, const QString& caption, Key key, const QString& label,
                 const QString& objectName);

// The seam through which a test adds a member of its own, as a later
// release would add a row here: call before the windows are registered
// (RegisterSalesReportWindows), which then opens it by its key.
namespace testing {
void addMember(const Member& m);
} // namespace testing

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

/*
 * Shows the account balances in a summary window and, from the button of a row, the ledger of that
 * account in a window of its own. AccountMember supplies the captions, permissions and definition
 * that the summary's base class works with. The detail window is given its account and dates
 * before it is shown, because its first show event runs the search. The search puts the built
 * ledger in the grid, and a double click uses the type and id kept in each row to open the bill
 * behind it.
 */
#include "uniRptFinance01.h"

#include "BillKinds.h"
#include "GridLayouts.h"
#include "MoneyReportDefs.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "grid/GridModel.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace moneyrpt {

// Built once at the first call and then shared by both windows, which take the export permission
// from here.
const salesrpt::Member& AccountMember()
{
    static const salesrpt::Member m = [] {
        salesrpt::Member r;
        r.windowKey = QStringLiteral("TfrmRptFinance01");
        r.caption = QStringLiteral("帐户余额表");
        r.title = QStringLiteral("  帐户余额表");
        // Both permission ids are looked up by windowKey, so that must be assigned first.
        r.viewId = reportPermission(r.windowKey, kReportView);
        r.exportId = reportPermission(r.windowKey, kReportExport);
        r.filterLabel = QStringLiteral("银行账号:");
        r.objectName = QStringLiteral("edaccount");
        // The balances cover every date, so the summary has no period to offer.
        r.dates = false;
        r.detailKey = QStringLiteral("TfrmRptFinance01_Det");
        r.detailCaption = QStringLiteral("账户收支明细表(按银行账号)");
        r.detailLabel = QStringLiteral("银行账号:");
        r.emptyKey = QStringLiteral("必须选择【银行账号】！");
        // A function instead of the definition itself, so the definition is only created when the
        // report is asked for.
        r.summary = []() -> const report::Definition& { return AccountBalances(); };
        return r;
    }();
    return m;
}

QStringList RegisteredAccounts()
{
    QSqlQuery q = sql::exec(QStringLiteral("SELECT FACCOUNT FROM cqcwaccount ORDER BY FItemID"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace moneyrpt

namespace {

void fillAccounts(QComboBox* box)
{
    // Refilling must not lose what the user typed. clear drops the text and adding items to an
    // empty box selects the first one, so the selection is removed before the text is put back.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(moneyrpt::RegisteredAccounts());
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

QList<report::Column> ledgerColumns()
{
    // TYPE and ID have width 0 but must stay, since the double click reads them. The field names
    // have to match those of AccountLedgerLayout.
    return {{QStringLiteral("TYPE"), QStringLiteral("TYPE"), -1, 0},
            {QStringLiteral("ID"), QStringLiteral("ID"), -1, 0},
            {QStringLiteral("FDate"), QStringLiteral("日期"), -1, 90},
            {QStringLiteral("fbillno"), QStringLiteral("单号"), -1, 110},
            {QStringLiteral("fstyle"), QStringLiteral("项目"), -1, 90},
            {QStringLiteral("fincome"), QStringLiteral("收入金额"), 1, 100},
            {QStringLiteral("fexpense"), QStringLiteral("支出金额"), 1, 100},
            {QStringLiteral("fbalance"), QStringLiteral("余额(滚动)"), 1, 100},
            {QStringLiteral("fmemo"), QStringLiteral("备注"), -1, 120}};
}

} // namespace

// ---- summary

TfrmRptFinance01::TfrmRptFinance01(QWidget* parent) : TfrmRptSummary(moneyrpt::AccountMember(), parent)
{
    setObjectName(QStringLiteral("frmRptFinance01"));
}

void TfrmRptFinance01::FormShow()
{
    // Only widens a window that is too narrow; a larger size is kept.
    if (width() < 794)
        resize(794, height());
    fillAccounts(edcs);
    // No period: the balances cover every date.
    sbsearchClick();
}

void TfrmRptFinance01::advgridButtonClick(int row)
{
    // A row without an account number has no ledger to open.
    const QString account = cellOf(QStringLiteral("FACCOUNT"), row);
    if (account.isEmpty())
        return;
    auto* w = new TfrmRptFinance01_Det(nullptr);
    // Account and dates must be set before show, which triggers the first search; set later, that
    // search would run with an empty account and only ask for one.
    w->edcs->setEditText(account);
    // The ledger opens on the whole current calendar year, so bookings dated later this year
    // appear too. Bookings after 31 December count in the summary only.
    const int year = QDate::currentDate().year();
    w->setDates(QDate(year, 1, 1), QDate(year, 12, 31));
    m_lastDetail = w;
    w->show();
    w->raise();
}

void TfrmRptFinance01::sbexcelClick()
{
    exportGrid(moneyrpt::AccountMember().exportId, ptitle->text(), ptitle->text(), QStringLiteral("报表查询"));
}

// ---- ledger

namespace {

ReportWindow::Options ledgerOptions()
{
    ReportWindow::Options o;
    o.caption = QStringLiteral("账户收支明细表(按银行账号)");
    o.banner = false;
    o.wordLabel = QStringLiteral("银行账号:");
    o.subtotalBox = false;
    o.quickDates = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 520;
    return o;
}

} // namespace

TfrmRptFinance01_Det::TfrmRptFinance01_Det(QWidget* parent) : ReportWindow(ledgerOptions(), parent)
{
    setObjectName(QStringLiteral("frmRptFinance01_Det"));
    // The window stays on top of the summary it was opened from, and the flags include no minimize
    // button.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    edcs->setObjectName(QStringLiteral("edaccount"));
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("退出"), QString(),
                             [this] { SpeedButton1Click(); });
    // The running balance is only true in the order the ledger was built, so sorting is off.
    // Columns stay fixed because the opening caption spans three neighbouring ones.
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColumnsMovable(false);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    resize(676, 395);
    // Fills the account list during construction, before a caller sets the account text.
    guarded([this] { FormCreate(); });
    LayOutColumns(*advgrid, ledgerColumns(), 3);
}

void TfrmRptFinance01_Det::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    // A window can receive several show events, but only the first may search. The flag is set
    // before FormShow runs, so a show event arriving during the search cannot start another.
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmRptFinance01_Det::FormCreate()
{
    fillAccounts(edcs);
}

void TfrmRptFinance01_Det::FormShow()
{
    sbsearchClick();
}

void TfrmRptFinance01_Det::sbsearchClick()
{
    // The span of the previous search belongs to the view, not to the rows, and would otherwise
    // remain over the new content.
    advgrid->view()->clearSpans();
    LayOutColumns(*advgrid, ledgerColumns(), 3);
    // A search stopped for want of an account is not logged.
    if (FillReport())
        AddOperationLog(windowTitle(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

bool TfrmRptFinance01_Det::FillReport()
{
    // Only an empty text is refused; a number that is not in the list is accepted, as unregistered
    // accounts have ledgers too.
    const QString account = edcs->currentText().trimmed();
    if (account.isEmpty()) {
        MsgBox::information(this, moneyrpt::AccountMember().emptyKey);
        edcs->setFocus();
        return false;
    }
    // The number patterns are fetched again at each search.
    showTable(ledgerColumns(),
              moneyrpt::BuildAccountLedger(account, dtpfrom->date(), dtpto->date(), report::Patterns::fromSysParas()));
    // The opening caption across the day, number and item columns.
    const int day = GetColIndex(*advgrid, QStringLiteral("FDate"));
    // Grid row 1, the first below the heading, is the opening row and has to be converted to the
    // model's count. The span of 3 relies on FDate, fbillno and fstyle standing side by side in
    // ledgerColumns.
    advgrid->view()->setSpan(GridModel::toModelRow(1), day, 1, 3);
    advgrid->setCellAlignment(day, 1, Qt::AlignCenter);
    FitColumns(*advgrid);
    return true;
}

void TfrmRptFinance01_Det::advgridDblClick()
{
    // Row 0 is the heading; neither it nor the footer stands for a bill.
    const int row = advgrid->row();
    if (row <= 0 || row == advgrid->footerRow())
        return;
    const QString type = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("TYPE")), row).trimmed();
    // What the id means depends on the type: for vouchers it is FItemID, for receipts and payments
    // FInterID. It must therefore never be used without the type.
    const QString id = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("ID")), row).trimmed();
    if (id.isEmpty())
        return; // the opening row, or the empty row
    // An unknown type opens nothing. Receipts have an opener of their own, while the other three
    // go through OpenBillIn with their bill kind.
    if (type == QLatin1String("1"))
        salereport::OpenBillIn(this, bills::IncomeBill, id);
    else if (type == QLatin1String("2"))
        salereport::OpenBillIn(this, bills::ExpenseBill, id);
    else if (type == QLatin1String("3"))
        salereport::OpenSaleReceipt(this, id);
    else if (type == QLatin1String("4"))
        salereport::OpenBillIn(this, bills::SupplierPaymentBill, id);
}

void TfrmRptFinance01_Det::sbexcelClick()
{
    // The ledger has no export permission of its own and uses that of the summary.
    exportGrid(moneyrpt::AccountMember().exportId,
               salesrpt::DetailSheet(edcs->currentText(), dtpfrom->date(), dtpto->date()), windowTitle(),
               QStringLiteral("报表查询"));
}

void TfrmRptFinance01_Det::SpeedButton1Click()
{
    close();
}

/*
 * Shows the receivable statement of one customer or one contract number in a window that can be
 * refilled on demand. The kind is fixed at construction and picks the captions, the list of keys
 * and the statement that is built. Openers go through create(), which sets key and days before the
 * window is shown; the first show event then runs the same search as the button. Each search lays
 * the grid out afresh before filling it, and a double-click on a line opens the bill or receipt
 * behind it.
 */
#include "uniSaleReportShoukuanDetail.h"
#include "uniSaleReportShoukuanDetail2.h"

#include "GridLayouts.h"
#include "MsgBox.h"
#include "NameOrder.h"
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

using salereport::StatementKey;

namespace {

// Takes the kind as an argument because ReportWindow needs its options before m_kind is
// initialised.
ReportWindow::Options statementOptions(StatementKey kind)
{
    ReportWindow::Options o;
    const bool customer = kind == StatementKey::Customer;
    o.caption = customer ? QStringLiteral("应收款收款明细表(按客户)") : QStringLiteral("应收款收款明细表(按合同)");
    o.banner = false;
    o.wordLabel = customer ? QStringLiteral("客户名称:") : QStringLiteral("合  同  号:");
    o.subtotalBox = false;
    o.quickDates = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 520;
    return o;
}

} // namespace

TfrmSaleReportShoukuanDetail::TfrmSaleReportShoukuanDetail(QWidget* parent)
    : TfrmSaleReportShoukuanDetail(StatementKey::Customer, parent)
{
}

TfrmSaleReportShoukuanDetail::TfrmSaleReportShoukuanDetail(StatementKey kind, QWidget* parent)
    : ReportWindow(statementOptions(kind), parent), m_kind(kind)
{
    setObjectName(kind == StatementKey::Customer ? QStringLiteral("frmSaleReportShoukuanDetail")
                                                 : QStringLiteral("frmSaleReportShoukuanDetail2"));
    // Not an MDI child: a window of its own that stays above the others.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("退出"), QString(),
                             [this] { SpeedButton1Click(); });
    // The rolling balance reads correctly only in the order the statement was built, and
    // FillStatement merges three neighbouring cells of row 1. Sorting rows or moving columns would
    // upset both.
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColumnsMovable(false);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    resize(520, 395);
    guarded([this] { FormCreate(); });
    InitStatementGrid();
}

TfrmSaleReportShoukuanDetail* TfrmSaleReportShoukuanDetail::create(StatementKey kind, const QString& key,
                                                                   const QDate& from, const QDate& to)
{
    // The window gets no parent, so no other widget deletes it along with itself.
    TfrmSaleReportShoukuanDetail* w = kind == StatementKey::Customer ? new TfrmSaleReportShoukuanDetail(nullptr)
                                                                     : new TfrmSaleReportShoukuanDetail2(nullptr);
    // Set as text rather than picked from the list, so a key the list lacks can still be used. Key
    // and days must be in place before the window is shown, since the first show builds the
    // statement from these boxes.
    w->edcs->setEditText(key);
    w->setDates(from, to);
    return w;
}

void TfrmSaleReportShoukuanDetail::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    // Qt sends a show event each time the window reappears, so the flag limits the automatic
    // search to the first one.
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmSaleReportShoukuanDetail::FormCreate()
{
    const bool customer = m_kind == StatementKey::Customer;
    QStringList items;
    if (customer) {
        QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), QStringLiteral("客户")}});
        while (q.next())
            items << q.value(0).toString();
    } else {
        items = sql::DistinctValues(QStringLiteral("cqsalebill"), QStringLiteral("fcontractno"));
    }
    // Filling an empty combo box selects its first entry. Clearing the index and putting the old
    // text back keeps the box as it was: empty during construction, not showing the first
    // customer.
    const QString typed = edcs->currentText();
    edcs->clear();
    edcs->addItems(items);
    edcs->setCurrentIndex(-1);
    edcs->setEditText(typed);
}

void TfrmSaleReportShoukuanDetail::FormShow()
{
    sbsearchClick();
}

void TfrmSaleReportShoukuanDetail::sbsearchClick()
{
    InitStatementGrid();
    FillStatement(dtpfrom->date(), dtpto->date(), edcs->currentText().trimmed());
}

void TfrmSaleReportShoukuanDetail::InitStatementGrid()
{
    // The merged cells of the last statement belong to the view, not to the data, so they are
    // released before the columns are laid out again.
    advgrid->view()->clearSpans();
    LayOutColumns(*advgrid, salereport::StatementColumns(), 3);
}

void TfrmSaleReportShoukuanDetail::FillStatement(const QDate& from, const QDate& to, const QString& key)
{
    // Without a key no statement is built; the user is told which key is needed and lands in its
    // box.
    if (key.isEmpty()) {
        MsgBox::information(this, salereport::StatementKeyMissing(m_kind));
        edcs->setFocus();
        return;
    }
    showTable(salereport::StatementColumns(),
              salereport::BuildStatement(m_kind, key, from, to, report::Patterns::fromSysParas()));
    // The opening caption across the day, number and invoice columns.
    const int day = GetColIndex(*advgrid, QStringLiteral("FDate"));
    // setSpan takes the view's row first, then the column, then 1 row by 3 columns: with FDate in
    // column 2 it covers 2, 3 and 4. The alignment call below takes the column first and the
    // grid's own row number.
    advgrid->view()->setSpan(GridModel::toModelRow(1), day, 1, 3);
    advgrid->setCellAlignment(day, 1, Qt::AlignCenter);
    FitColumns(*advgrid);
}

void TfrmSaleReportShoukuanDetail::advgridDblClick()
{
    const int row = advgrid->row();
    // Neither the header, a missing selection nor the footer stands for a document.
    if (row <= 0 || row == advgrid->footerRow())
        return;
    const QString type = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("TYPE")), row).trimmed();
    const QString id = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("ID")), row).trimmed();
    if (id.isEmpty())
        return;
    // TYPE tells which table the ID belongs to: "2" opens a receipt, "1" a sale bill. A line of
    // another type does nothing.
    if (type == QLatin1String("2"))
        salereport::OpenSaleReceipt(this, id);
    else if (type == QLatin1String("1"))
        salereport::OpenSaleBill(this, id);
}

void TfrmSaleReportShoukuanDetail::sbexcelClick()
{
    // Gives key(from至to), read from the boxes at the moment of export.
    const QString sheet = edcs->currentText() + QLatin1Char('(')
                          + dtpfrom->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
                          + dtpto->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
    exportGrid(salereport::ExportPermission(), sheet, windowTitle(), QStringLiteral("报表数据导出"));
}

void TfrmSaleReportShoukuanDetail::SpeedButton1Click()
{
    close();
}

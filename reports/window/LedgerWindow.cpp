/*
 * Shows one partner's ledger over a period, with a rolling balance, in a window whose captions,
 * query and openers come from a LedgerSpec. The constructor fills the partner list and lays out
 * the empty grid, the opener may then put a name into the box, and the first show event searches
 * with it. Each search lays the grid out again before FillReport checks the name and builds the
 * table. The TYPE and ID columns carry what a double click needs to open the document behind a
 * row.
 */
#include "LedgerWindow.h"

#include "GridLayouts.h"
#include "MsgBox.h"
#include "NameOrder.h"
#include "Permissions.h"
#include "Sql.h"
#include "grid/GridModel.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>

// Gives "name(yyyy-MM-dd至yyyy-MM-dd)", with both days written out.
QString PeriodSheet(const QString& name, const QDate& from, const QDate& to)
{
    return name + QLatin1Char('(') + from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("至")
           + to.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(')');
}

namespace {

ReportWindow::Options ledgerOptions(const LedgerSpec& spec)
{
    ReportWindow::Options o;
    o.caption = spec.caption;
    o.banner = false;
    o.wordLabel = spec.label;
    o.subtotalBox = false;
    o.quickDates = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 520;
    return o;
}

} // namespace

// The base class is initialised first, so ledgerOptions reads the spec while it is still whole;
// only then is it moved into m_spec. Later code must use m_spec.
TfrmRptLedger::TfrmRptLedger(LedgerSpec spec, QWidget* parent)
    : ReportWindow(ledgerOptions(spec), parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    // Not an MDI child: a window of its own that stays above the others.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("退出"), QString(),
                             [this] { SpeedButton1Click(); });
    // The rolling balance makes sense only in the order the rows were built, and the caption's
    // span needs row 1 and its three columns to stay where they are.
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColumnsMovable(false);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    resize(m_spec.size);
    // The list is there before the opener puts the name into the box.
    guarded([this] { FormCreate(); });
    LayOutColumns(*advgrid, columns(), 3);
}

QList<report::Column> TfrmRptLedger::columns() const
{
    // FDate, fbillno and finvoiceno must stay next to each other in this order, because FillReport
    // spans three columns starting at FDate. TYPE and ID are looked up by name on a double click.
    return {{QStringLiteral("TYPE"), QStringLiteral("TYPE"), -1, 0},
            {QStringLiteral("ID"), QStringLiteral("ID"), -1, 0},
            {QStringLiteral("FDate"), QStringLiteral("日期"), -1, 90},
            {QStringLiteral("fbillno"), QStringLiteral("单号"), -1, 110},
            {QStringLiteral("finvoiceno"), QStringLiteral("发票号"), -1, 80},
            {QStringLiteral("fout"), m_spec.outCaption, 1, 100},
            {QStringLiteral("fin"), m_spec.inCaption, 1, 90},
            {QStringLiteral("fbalance"), QStringLiteral("余额(滚动)"), 1, 100},
            {QStringLiteral("fmemo"), QStringLiteral("备注"), -1, 120}};
}

void TfrmRptLedger::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmRptLedger::FormCreate()
{
    QSqlQuery q = sql::exec(sql::PartnerNamesStatement(), {{QStringLiteral("t"), m_spec.partnerType}});
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    // Clearing and refilling an editable combo box changes its text, so the text is saved first
    // and put back last.
    const QString typed = edcs->currentText();
    edcs->clear();
    edcs->addItems(items);
    edcs->setCurrentIndex(-1);
    edcs->setEditText(typed);
}

void TfrmRptLedger::FormShow()
{
    sbsearchClick();
}

void TfrmRptLedger::sbsearchClick()
{
    // Spans belong to the view and outlive the rows, so the old caption's span would otherwise
    // cover cells of the new layout.
    advgrid->view()->clearSpans();
    LayOutColumns(*advgrid, columns(), 3);
    // A search refused for want of a name leaves no log row.
    if (FillReport())
        AddOperationLog(windowTitle(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

bool TfrmRptLedger::FillReport()
{
    const QString name = edcs->currentText().trimmed();
    if (name.isEmpty()) {
        MsgBox::information(this, m_spec.emptyKey);
        edcs->setFocus();
        return false;
    }
    showTable(columns(), m_spec.build(name, dtpfrom->date(), dtpto->date(), report::Patterns::fromSysParas()));
    // The opening caption across the day, number and invoice columns.
    const int day = GetColIndex(*advgrid, QStringLiteral("FDate"));
    // setSpan takes the row before the column and counts in model rows, hence toModelRow;
    // setCellAlignment takes the column first and the grid's own row number.
    advgrid->view()->setSpan(GridModel::toModelRow(1), day, 1, 3);
    advgrid->setCellAlignment(day, 1, Qt::AlignCenter);
    FitColumns(*advgrid);
    return true;
}

void TfrmRptLedger::advgridDblClick()
{
    const int row = advgrid->row();
    if (row <= 0 || row == advgrid->footerRow())
        return;
    const QString type = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("TYPE")), row).trimmed();
    const QString id = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("ID")), row).trimmed();
    // Rows that stand for no document, with either key blank, open nothing.
    if (id.isEmpty() || type.isEmpty())
        return;
    // "2" goes to openMoney and "1" to openBill; another type, or an opener the spec leaves unset,
    // does nothing.
    if (type == QLatin1String("2") && m_spec.openMoney)
        m_spec.openMoney(this, id);
    else if (type == QLatin1String("1") && m_spec.openBill)
        m_spec.openBill(this, id);
}

void TfrmRptLedger::sbexcelClick()
{
    exportGrid(m_spec.exportId, PeriodSheet(edcs->currentText(), dtpfrom->date(), dtpto->date()), windowTitle(),
               QStringLiteral("报表数据导出"));
}

void TfrmRptLedger::SpeedButton1Click()
{
    close();
}

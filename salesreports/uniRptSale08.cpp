#include "uniRptSale08.h"

#include "GridLayouts.h"
#include "MsgBox.h"
#include "Permissions.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "SysParas.h"
#include "grid/GridModel.h"
#include "grid/StringGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

const QString kCustomers = QStringLiteral("SELECT DISTINCT %1 FROM picuslink WHERE FTYPE = :t AND FParentID <> 0 "
                                          "AND FHide = 0 AND %1 IS NOT NULL ORDER BY %1");

QList<report::Column> ledgerColumns()
{
    return {{QStringLiteral("TYPE"), QStringLiteral("TYPE"), -1, 0},
            {QStringLiteral("ID"), QStringLiteral("ID"), -1, 0},
            {QStringLiteral("FDate"), QStringLiteral("日期"), -1, 90},
            {QStringLiteral("fbillno"), QStringLiteral("单号"), -1, 110},
            {QStringLiteral("finvoiceno"), QStringLiteral("发票号"), -1, 80},
            {QStringLiteral("fout"), QStringLiteral("出库(送货)金额"), 1, 100},
            {QStringLiteral("fin"), QStringLiteral("收款金额"), 1, 90},
            {QStringLiteral("fbalance"), QStringLiteral("余额(滚动)"), 1, 100},
            {QStringLiteral("fmemo"), QStringLiteral("备注"), -1, 120}};
}

void fillCustomers(QComboBox* box, const QString& column)
{
    QSqlQuery q = sql::exec(kCustomers.arg(column), {{QStringLiteral("t"), QStringLiteral("客户")}});
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    const QString typed = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

} // namespace

const salesrpt::Member& ReceivablesMember()
{
    static const salesrpt::Member m = [] {
        salesrpt::Member r;
        r.windowKey = QStringLiteral("TfrmRptSale08");
        r.caption = QStringLiteral("客户应收款统计表");
        r.title = QStringLiteral("  客户应收款统计表");
        r.viewId = 115710;
        r.exportId = 115713;
        r.filterLabel = QStringLiteral("客户名称:");
        r.objectName = QStringLiteral("edcs");
        r.sortable = false;
        r.detailKey = QStringLiteral("TfrmRptSale08_Det");
        r.detailCaption = QStringLiteral("应收款明细表(按客户)");
        r.emptyKey = QStringLiteral("必须选择【客户名称】！");
        return r;
    }();
    return m;
}

// ---- summary

TfrmRptSale08::TfrmRptSale08(QWidget* parent)
    : TfrmRptSummary(ReceivablesMember(), parent)
{
    edcsbianma = new QComboBox(this);
    edcsbianma->setObjectName(QStringLiteral("edcsbianma"));
    edcsbianma->setEditable(true);
    edcsbianma->setInsertPolicy(QComboBox::NoInsert);
    edcsbianma->setToolTip(QStringLiteral("客户编码"));
    filterRow()->insertWidget(filterRow()->indexOf(edcs) + 1, edcsbianma);
    connect(edcsbianma->lineEdit(), &QLineEdit::editingFinished, this, [this] { guarded([this] { edcsbianmaExit(); }); });
    // Enter moves to the next control, as Tab would.
    for (QWidget* w : {static_cast<QWidget*>(edcs), static_cast<QWidget*>(edcsbianma)})
        w->installEventFilter(this);
    LayOutColumns(*advgrid, currentDefinition().columns, 3);
}

const report::Definition& TfrmRptSale08::currentDefinition() const
{
    return salesrpt::Receivables();
}

bool TfrmRptSale08::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edcs || watched == edcsbianma) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TfrmRptSummary::eventFilter(watched, event);
}

void TfrmRptSale08::FormShow()
{
    if (width() < 794)
        resize(794, height());
    fillCustomers(edcs, QStringLiteral("fname"));
    fillCustomers(edcsbianma, QStringLiteral("fbianma"));
    const QDate today = QDate::currentDate();
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()), QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    sbsearchClick();
}

void TfrmRptSale08::edcsbianmaExit()
{
    const QString code = edcsbianma->currentText().trimmed();
    if (code.isEmpty())
        return;
    const QVariant name = sql::scalar(QStringLiteral("SELECT FNAME FROM picuslink WHERE FBIANMA = :c ORDER BY FItemID LIMIT 1"),
                                      {{QStringLiteral("c"), code}});
    edcs->setEditText(name.isNull() ? QString() : name.toString());
    sbsearchClick();
}

void TfrmRptSale08::advgridButtonClick(int row)
{
    const QString name = cellOf(QStringLiteral("fname"), row);
    if (name.isEmpty())
        return;
    auto* w = new TfrmRptSale08_Det(nullptr);
    w->edcs->setEditText(name);
    w->setDates(dtpfrom->date(), dtpto->date());
    m_lastDetail = w;
    w->show();
    w->raise();
}

// ---- ledger

namespace {

ReportWindow::Options ledgerOptions()
{
    ReportWindow::Options o;
    o.caption = QStringLiteral("应收款明细表(按客户)");
    o.banner = false;
    o.wordLabel = QStringLiteral("客户名称:");
    o.subtotalBox = false;
    o.quickDates = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 520;
    return o;
}

} // namespace

TfrmRptSale08_Det::TfrmRptSale08_Det(QWidget* parent)
    : ReportWindow(ledgerOptions(), parent)
{
    setObjectName(QStringLiteral("frmRptSale08_Det"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("退出"), QString(), [this] { SpeedButton1Click(); });
    advgrid->setSortOnHeaderClick(false);
    advgrid->setColumnsMovable(false);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    resize(674, 516);
    guarded([this] { FormCreate(); });
    LayOutColumns(*advgrid, ledgerColumns(), 3);
}

void TfrmRptSale08_Det::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmRptSale08_Det::FormCreate()
{
    fillCustomers(edcs, QStringLiteral("fname"));
}

void TfrmRptSale08_Det::FormShow()
{
    sbsearchClick();
}

void TfrmRptSale08_Det::sbsearchClick()
{
    advgrid->view()->clearSpans();
    LayOutColumns(*advgrid, ledgerColumns(), 3);
    if (FillReport())
        AddOperationLog(windowTitle(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

bool TfrmRptSale08_Det::FillReport()
{
    const QString customer = edcs->currentText().trimmed();
    if (customer.isEmpty()) {
        MsgBox::information(this, ReceivablesMember().emptyKey);
        edcs->setFocus();
        return false;
    }
    showTable(ledgerColumns(), salesrpt::BuildReceivableLedger(customer, dtpfrom->date(), dtpto->date(),
                                                                report::Patterns::fromSysParas()));
    // The opening caption across the day, number and invoice columns.
    const int day = GetColIndex(*advgrid, QStringLiteral("FDate"));
    advgrid->view()->setSpan(GridModel::toModelRow(1), day, 1, 3);
    advgrid->setCellAlignment(day, 1, Qt::AlignCenter);
    FitColumns(*advgrid);
    return true;
}

void TfrmRptSale08_Det::advgridDblClick()
{
    const int row = advgrid->row();
    if (row <= 0 || row == advgrid->footerRow())
        return;
    const QString type = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("TYPE")), row).trimmed();
    const QString id = advgrid->cells(GetColIndex(*advgrid, QStringLiteral("ID")), row).trimmed();
    if (id.isEmpty() || type.isEmpty())
        return;
    if (type == QLatin1String("2"))
        salereport::OpenSaleReceipt(this, id);
    else if (type == QLatin1String("1"))
        salereport::OpenSaleBill(this, id);
}

void TfrmRptSale08_Det::sbexcelClick()
{
    exportGrid(ReceivablesMember().exportId, salesrpt::DetailSheet(edcs->currentText(), dtpfrom->date(), dtpto->date()),
               windowTitle(), QStringLiteral("报表数据导出"));
}

void TfrmRptSale08_Det::SpeedButton1Click()
{
    close();
}

/*
 * Lists what customers owe and opens a ledger for one of them. The customer can be picked by name
 * or by code: leaving the code box looks up the name, puts it into edcs and searches again. A
 * row's button opens TfrmRptSale08_Det with that name and the same dates. The ledger window has no
 * logic here, as receivableLedger supplies its texts and functions.
 */
#include "uniRptSale08.h"

#include "GridLayouts.h"
#include "MsgBox.h"
#include "NameOrder.h"
#include "PermissionCatalog.h"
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

// The customers' names (or codes), each once, in pinyin order.
const QString kCustomers = QStringLiteral("SELECT %1 FROM (SELECT DISTINCT %1 FROM picuslink WHERE FTYPE = :t "
                                          "AND FParentID <> 0 AND FHide = 0 AND %1 IS NOT NULL) d ORDER BY %2");

// The column name becomes part of the SQL text, so pass only fixed names, never input; the type is
// bound as a parameter. Refilling keeps what the user typed.
void fillCustomers(QComboBox* box, const QString& column)
{
    QSqlQuery q = sql::exec(kCustomers.arg(column, sql::byName(column)),
                            {{QStringLiteral("t"), QStringLiteral("客户")}});
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    const QString typed = box->currentText();
    box->clear();
    box->addItems(items);
    // Adding items to an empty box selects the first one; -1 undoes that, and the saved text is
    // then put back.
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

} // namespace

// Sets no summary function, as the window names its definition in currentDefinition. The empty-key
// message and export permission are used again by the ledger below.
const salesrpt::Member& ReceivablesMember()
{
    static const salesrpt::Member m = [] {
        salesrpt::Member r;
        r.windowKey = QStringLiteral("TfrmRptSale08");
        r.caption = QStringLiteral("客户应收款统计表");
        r.title = QStringLiteral("  客户应收款统计表");
        r.viewId = reportPermission(r.windowKey, kReportView);
        r.exportId = reportPermission(r.windowKey, kReportExport);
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

TfrmRptSale08::TfrmRptSale08(QWidget* parent) : TfrmRptSummary(ReceivablesMember(), parent)
{
    edcsbianma = new QComboBox(this);
    edcsbianma->setObjectName(QStringLiteral("edcsbianma"));
    edcsbianma->setEditable(true);
    edcsbianma->setInsertPolicy(QComboBox::NoInsert);
    edcsbianma->setToolTip(QStringLiteral("客户编码"));
    filterRow()->insertWidget(filterRow()->indexOf(edcs) + 1, edcsbianma);
    connect(edcsbianma->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { guarded([this] { edcsbianmaExit(); }); });
    // Enter moves to the next control, as Tab would.
    for (QWidget* w : {static_cast<QWidget*>(edcs), static_cast<QWidget*>(edcsbianma)})
        w->installEventFilter(this);
    // The base constructor cannot reach the currentDefinition override of this class, so the
    // columns are laid out here, once the base part is complete.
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
            // True stops the key here, so the combo box never sees Enter. Moving the focus away
            // from the code box is what then leads to edcsbianmaExit.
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
    // From the set number of days back to the last day of this month: on 20 May with "10" that is
    // 10 May to 31 May. A text that is no whole number counts as 0, so the period starts today.
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()),
             QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    sbsearchClick();
}

void TfrmRptSale08::edcsbianmaExit()
{
    const QString code = edcsbianma->currentText().trimmed();
    if (code.isEmpty())
        return;
    // If several rows share the code, the one with the lowest FItemID gives the name.
    const QVariant name = sql::scalar(
        QStringLiteral("SELECT FNAME FROM picuslink WHERE FBIANMA = :c ORDER BY FItemID LIMIT 1"),
        {{QStringLiteral("c"), code}});
    // An unknown code empties the name, so the previous customer does not stay beside a code that
    // is not theirs. The search runs either way.
    edcs->setEditText(name.isNull() ? QString() : name.toString());
    sbsearchClick();
}

void TfrmRptSale08::advgridButtonClick(int row)
{
    const QString name = cellOf(QStringLiteral("fname"), row);
    if (name.isEmpty())
        return;
    // Created without a parent, so it is a window of its own. Name and dates are filled in before
    // it is shown.
    auto* w = new TfrmRptSale08_Det(nullptr);
    w->edcs->setEditText(name);
    w->setDates(dtpfrom->date(), dtpto->date());
    m_lastDetail = w;
    w->show();
    w->raise();
}

// ---- ledger

namespace {

// Everything that makes the general ledger window a receivables one: texts, partner type, the
// function that builds the rows and the two that open a bill or a receipt. The message and
// permission come from ReceivablesMember, so summary and ledger share one export right.
LedgerSpec receivableLedger()
{
    LedgerSpec s;
    s.objectName = QStringLiteral("frmRptSale08_Det");
    s.caption = QStringLiteral("应收款明细表(按客户)");
    s.label = QStringLiteral("客户名称:");
    s.partnerType = QStringLiteral("客户");
    s.outCaption = QStringLiteral("出库(送货)金额");
    s.inCaption = QStringLiteral("收款金额");
    s.emptyKey = ReceivablesMember().emptyKey;
    s.exportId = ReceivablesMember().exportId;
    s.build = &salesrpt::BuildReceivableLedger;
    s.openBill = &salereport::OpenSaleBill;
    s.openMoney = &salereport::OpenSaleReceipt;
    return s;
}

} // namespace

TfrmRptSale08_Det::TfrmRptSale08_Det(QWidget* parent) : TfrmRptLedger(receivableLedger(), parent) {}

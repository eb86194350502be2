/*
 * Builds the stock report windows: a movement summary, one statistics window class that serves
 * several stock kinds, and a stock level alarm. The shared base class adds the model and
 * specification boxes and, on the first show, calls the window's FormShow, which fills the boxes
 * and runs the first search. A search gathers the boxes into report filters, picks a definition
 * from stockrpt and shows it in the grid. The filter names set here must match those the
 * definitions' queries read. Registration at the end ties each window name to a factory.
 */
#include "uniRptCKCP.h"

#include "GridLayouts.h"
#include "NameOrder.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "Sql.h"
#include "StockBalance.h"
#include "SysParas.h"
#include "WindowRegistry.h"
#include "grid/GridBands.h"
#include "grid/StringGrid.h"
#include "WordSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>

namespace {

ReportWindow::Options stockOptions(const QString& caption, const QString& title)
{
    ReportWindow::Options o;
    o.caption = caption;
    o.bannerTitle = title;
    o.wordBox = false;
    o.subtotalBox = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 794;
    return o;
}

// NoInsert keeps typed text out of the list, so an editable box lists only what its query
// returned, while currentText still gives the typed text as a filter.
QComboBox* makeBox(QWidget* parent, const char* name, bool editable)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEditable(editable);
    if (editable)
        b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(110);
    return b;
}

// Fills the box from the statement's first column. The query is read to its end before the box is
// touched. The box is then left with no entry chosen and no text, so a refill also drops what the
// user had typed or picked, and an empty box adds no condition to the report.
void fillBox(QComboBox* box, const QString& statement, const Binds& binds = {})
{
    QSqlQuery q = sql::exec(statement, binds);
    QStringList items;
    while (q.next())
        items << q.value(0).toString();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->clearEditText();
}

// A statistics report of a stock kind (its type id).
struct FlowMember {
    // Passed to stockrpt::StockFlow as the type id, and looked up as FTypeID when the kind box is
    // filled.
    int kind;
    // The name the window is registered under and the key of its export permission; the window's
    // object name is cut from it too.
    const char* key;
    const char* caption;
    const char* kindLabel;
    const char* modelLabel;
};

const FlowMember kFlows[] = {
    {1, "TfrmRptCKCP02", "产品进仓统计表", "进仓类型:", "产品名称:"},
    {2, "TfrmRptCKCP03", "产品出仓统计表", "出仓类型:", "产品名称:"},
    {11, "TfrmRptCKCP05", "材料进库统计表", "进库类型:", "材料名称:"},
    {12, "TfrmRptCKCP06", "材料出库统计表", "出库类型:", "材料名称:"},
};

// A kind without a row in kFlows gets the texts and key of the first row, so the result can be
// used without a check.
const FlowMember& flowOf(int kind)
{
    for (const FlowMember& m : kFlows) {
        if (m.kind == kind)
            return m;
    }
    return kFlows[0];
}

} // namespace

// ---- the shared part

TfrmRptStock::TfrmRptStock(const Options& options, const QString& listTable, const QString& modelLabel, QWidget* parent)
    : ReportWindow(options, parent), m_listTable(listTable)
{
    ptitle = aptitle;
    QHBoxLayout* row = filterRow();
    auto* lxinghao = new QLabel(modelLabel, this);
    lxinghao->setObjectName(QStringLiteral("lxinghao"));
    edxinghao = makeBox(this, "edxinghao", true);
    auto* lguige = new QLabel(QStringLiteral("规格:"), this);
    lguige->setObjectName(QStringLiteral("lguige"));
    edguige = makeBox(this, "edguige", true);
    // Inserted at positions 0 to 3, so the item boxes stand before whatever the base window put in
    // the row. The stretch of 1 on both boxes shares spare width between them.
    row->insertWidget(0, lxinghao);
    row->insertWidget(1, edxinghao, 1);
    row->insertWidget(2, lguige);
    row->insertWidget(3, edguige, 1);
    // editingFinished comes on Enter as well as when the box loses focus, so the specifications
    // are narrowed before the user reaches their box.
    connect(edxinghao->lineEdit(), &QLineEdit::editingFinished, this, [this] { guarded([this] { edxinghaoExit(); }); });
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    // Every search rebuilds the grid; the columns keep the widths the
    // report gives them.
    advgrid->setSortOnHeaderClick(true);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
}

void TfrmRptStock::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    if (!m_shown) {
        // Set before FormShow runs, so a show event arriving meanwhile does not start it again.
        // Later shows keep the filters and the rows as the user left them.
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

// The models are made distinct in an inner query and sorted in the outer one, because PostgreSQL
// refuses SELECT DISTINCT with an ORDER BY expression that is not selected. The specifications are
// sorted by the plain column and need no such nesting.
void TfrmRptStock::fillItemLists()
{
    // The reports of stock lines list the models and specifications of the
    // stored balance (one row per item, a missing text stored as the empty
    // one), not of every line: PostgreSQL reads a whole table for a
    // DISTINCT, on a busy shop's lines as long again as the report.
    // Column and table names from this file's own lists.
    fillBox(edxinghao, QStringLiteral("SELECT fxinghao FROM (SELECT DISTINCT fxinghao FROM %1 "
                                      "WHERE fxinghao IS NOT NULL) d ORDER BY %2")
                           .arg(m_listTable, sql::byGoodsName(QStringLiteral("fxinghao"))));
    fillBox(edguige,
            QStringLiteral("SELECT DISTINCT fguige FROM %1 WHERE fguige IS NOT NULL ORDER BY fguige").arg(m_listTable));
}

// Narrows the specification list to the models that contain the typed text: "B1" offers the
// specifications of "AB12" as well as those of "B1". An empty model box leaves the list as it
// stands. The refill clears the specification box, so a specification has to be entered after the
// model.
void TfrmRptStock::edxinghaoExit()
{
    const QString model = edxinghao->currentText().trimmed();
    if (model.isEmpty())
        return;
    fillBox(edguige,
            QStringLiteral("SELECT DISTINCT fguige FROM %1 WHERE fguige IS NOT NULL AND ").arg(m_listTable)
                + sql::ciLike(QStringLiteral("fxinghao"), QStringLiteral("m")) + QStringLiteral(" ORDER BY fguige"),
            {{QStringLiteral("m"), sql::ContainsPattern(model)}});
}

// Starts from the base window's filters and adds the two item boxes under the names the report
// queries look up. Windows with further boxes add their own entries to the returned copy.
report::Filters TfrmRptStock::itemFilters() const
{
    report::Filters f = filters();
    f.extra.insert(QStringLiteral("xinghao"), edxinghao->currentText().trimmed());
    f.extra.insert(QStringLiteral("guige"), edguige->currentText().trimmed());
    return f;
}

void TfrmRptStock::showStock(const report::Definition& def, const report::Filters& f)
{
    // Each row's texts are written as the grid shows it: a year's items are
    // some hundred thousand rows.
    showDefinition(&def, f, advgrid);
}

void TfrmRptStock::exportTo(int permission)
{
    exportGrid(permission, ptitle->text(), ptitle->text(), QStringLiteral("报表数据导出"));
}

// From AutoSearchDay days back to the last day of the current month. With 30 on 15 March 2024 the
// period is 14 February to 31 March: the first of the month, one month on, less one day. A setting
// that is empty or not a number reads as 0, so the period starts today.
void TfrmRptStock::defaultPeriod()
{
    const QDate today = QDate::currentDate();
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()),
             QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
}

// ---- 物料收发存汇总表

TfrmRptCKCP01::TfrmRptCKCP01(QWidget* parent)
    : TfrmRptStock(stockOptions(QStringLiteral("物料收发存汇总表"), QStringLiteral(" 物料收发存汇总表")),
                   stockbalance::Table(), QStringLiteral("产品名称:"), parent)
{
    setObjectName(QStringLiteral("frmRptCKCP01"));
    QHBoxLayout* row = filterRow();
    row->addWidget(new QLabel(QStringLiteral("仓库:"), this));
    // Not editable, so the warehouse filter can only be one of the listed names or empty.
    edstock = makeBox(this, "edstock", false);
    row->addWidget(edstock);
    cb11 = new QCheckBox(QStringLiteral("没有发生额（数量和金额）不显示"), this);
    cb11->setObjectName(QStringLiteral("cb11"));
    cb11->setChecked(true);
    row->addWidget(cb11);
    // The definitions with and without idle items have the same columns, so this layout fits
    // either state of cb11.
    LayOutColumns(*advgrid, stockrpt::StockMovement(true).columns, 3);
}

void TfrmRptCKCP01::FormShow()
{
    dtpfrom->setFocus();
    fillItemLists();
    // Every warehouse of both kinds, and an empty entry for all of them.
    QSqlQuery q = sql::exec(QStringLiteral("SELECT fname FROM cqstock WHERE fname IS NOT NULL ORDER BY FItemID"));
    QStringList stocks{QString()};
    while (q.next())
        stocks << q.value(0).toString();
    edstock->clear();
    edstock->addItems(stocks);
    // With nothing chosen currentText is empty, so the first search below covers every warehouse.
    // The boxes and the period must be set before that search, which reads them.
    edstock->setCurrentIndex(-1);
    defaultPeriod();
    sbsearchClick();
}

void TfrmRptCKCP01::sbsearchClick()
{
    report::Filters f = itemFilters();
    f.extra.insert(QStringLiteral("stock"), edstock->currentText().trimmed());
    // Ticked, the definition keeps a row only if its closing quantity or closing amount is not 0.
    // The test is on the closing figures, so an item that moved during the period but ended at 0
    // for both is left out too.
    showStock(stockrpt::StockMovement(cb11->isChecked()), f);
    AddOperationLog(ptitle->text(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

void TfrmRptCKCP01::sbexcelClick()
{
    exportTo(reportPermission(QStringLiteral("TfrmRptCKCP01"), kReportExport));
}

// ---- the stock-in and stock-out statistics

TfrmRptCKCP02::TfrmRptCKCP02(int kind, QWidget* parent)
    : TfrmRptStock(stockOptions(QString::fromUtf8(flowOf(kind).caption),
                                QStringLiteral(" ") + QString::fromUtf8(flowOf(kind).caption)),
                   stockbalance::Table(), QString::fromUtf8(flowOf(kind).modelLabel), parent),
      m_kind(kind)
{
    // Drops the first four characters of the key: "TfrmRptCKCP02" becomes "RptCKCP02", giving the
    // object name "frmRptCKCP02".
    setObjectName(QStringLiteral("frm") + QString::fromLatin1(flowOf(kind).key).mid(4));
    QHBoxLayout* row = filterRow();
    row->addWidget(new QLabel(QString::fromUtf8(flowOf(kind).kindLabel), this));
    cmbStock = makeBox(this, "cmbStock", true);
    // The box is editable only so that it can show a summary which is no entry of its list;
    // read-only keeps the user from typing over it.
    cmbStock->lineEdit()->setReadOnly(true);
    // FormShow and kindList cast the box's model to QStandardItemModel without a check, so it must
    // stay of that type.
    cmbStock->setModel(new QStandardItemModel(cmbStock));
    row->addWidget(cmbStock);
    cb21 = new QCheckBox(QStringLiteral("忽略：颜色"), this);
    cb21->setObjectName(QStringLiteral("cb21"));
    cb22 = new QCheckBox(QStringLiteral("忽略：仓库、仓位"), this);
    cb22->setObjectName(QStringLiteral("cb22"));
    row->addWidget(cb21);
    row->addWidget(cb22);
    LayOutColumns(*advgrid, stockrpt::StockFlow(kind).columns, 2);
}

void TfrmRptCKCP02::FormShow()
{
    dtpfrom->setFocus();
    auto* model = static_cast<QStandardItemModel*>(cmbStock->model());
    model->clear();
    // Only the window's own kind is asked for, so the list holds the entries with that type id and
    // not the other kinds.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT FTypeID, FName FROM cqStockBillType WHERE FTypeID = :k ORDER BY FTypeID"),
        {{QStringLiteral("k"), int(m_kind)}});
    while (q.next()) {
        auto* item = new QStandardItem(q.value(1).toString());
        item->setData(q.value(0).toInt(), Qt::UserRole);
        // Without the selectable flag an entry is there to be ticked, not to become the box's
        // current one.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        model->appendRow(item);
    }
    cmbStock->setCurrentIndex(-1);
    cmbStock->setEditText(QStringLiteral("[所有]"));
    fillItemLists();
    defaultPeriod();
    sbsearchClick();
}

// Returns the type ids of the ticked entries, or of all entries when none is ticked, and rewrites
// the box's text to match: ticking A and B shows "[A,B]". If the list has no entries the result is
// empty, and the flow query falls back to the report's own kind.
QVariantList TfrmRptCKCP02::kindList()
{
    auto* model = static_cast<QStandardItemModel*>(cmbStock->model());
    QVariantList ticked;
    QVariantList all;
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QStandardItem* item = model->item(r);
        all << item->data(Qt::UserRole);
        if (item->checkState() == Qt::Checked) {
            ticked << item->data(Qt::UserRole);
            names << item->text();
        }
    }
    if (ticked.isEmpty()) {
        cmbStock->setEditText(QStringLiteral("[所有]"));
        return all;
    }
    cmbStock->setEditText(QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']'));
    return ticked;
}

void TfrmRptCKCP02::sbsearchClick()
{
    report::Filters f = itemFilters();
    f.extra.insert(QStringLiteral("kinds"), kindList());
    f.extra.insert(QStringLiteral("nocolor"), cb21->isChecked());
    f.extra.insert(QStringLiteral("nostock"), cb22->isChecked());
    // Must come before the widths are set to 0 below: each search lays the grid out again with the
    // report's widths. That is also how the columns return once a box is unticked and the search
    // repeated.
    showStock(stockrpt::StockFlow(m_kind), f);
    // Columns left out of the grouping are out of sight.
    if (cb21->isChecked())
        advgrid->setColWidth(GetColIndex(*advgrid, QStringLiteral("fcolor")), 0);
    if (cb22->isChecked()) {
        advgrid->setColWidth(GetColIndex(*advgrid, QStringLiteral("fstock")), 0);
        advgrid->setColWidth(GetColIndex(*advgrid, QStringLiteral("fstockplace")), 0);
    }
    AddOperationLog(ptitle->text(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

void TfrmRptCKCP02::sbexcelClick()
{
    exportTo(reportPermission(QString::fromLatin1(flowOf(m_kind).key), kReportExport));
}

// ---- 产品库存存货警戒

namespace {

// The alarm compares the stock of all dates with the levels: no period, so
// neither date boxes nor their labels nor the quick dates.
ReportWindow::Options alarmOptions()
{
    ReportWindow::Options o = stockOptions(QStringLiteral("产品库存存货警戒"), QStringLiteral("  产品库存存货警戒"));
    o.dates = false;
    o.quickDates = false;
    return o;
}

} // namespace

// The item lists come from cqproduct, not from the stored balance, because the alarm's rows are
// products, including those without any stock.
TfrmRptCKCP04::TfrmRptCKCP04(QWidget* parent)
    : TfrmRptStock(alarmOptions(), QStringLiteral("cqproduct"), QStringLiteral("产品名称:"), parent)
{
    setObjectName(QStringLiteral("frmRptCKCP04"));
    QHBoxLayout* row = filterRow();
    row->addWidget(new QLabel(QStringLiteral("警戒选项:"), this));
    edxx = makeBox(this, "edxx", false);
    // The order counts: sbsearchClick goes by the index, with 1 for above the maximum.
    edxx->addItems({QStringLiteral("低于最低库存"), QStringLiteral("高于最高库存")});
    edxx->setCurrentIndex(0);
    row->addWidget(edxx);
    advgrid->setFloatingFooter(false);
    // Both alarm modes have the same columns in the same order and differ only in which level
    // column has width 0, so either could set the first layout.
    LayOutColumns(*advgrid, stockrpt::StockAlarm(stockrpt::Alarm::BelowMinimum).columns, 2);
}

void TfrmRptCKCP04::FormShow()
{
    edxinghao->setFocus();
    fillItemLists();
    sbsearchClick();
}

void TfrmRptCKCP04::sbsearchClick()
{
    // Any index but 1, no selection included, means below the minimum.
    const stockrpt::Alarm mode = edxx->currentIndex() == 1 ? stockrpt::Alarm::AboveMaximum
                                                           : stockrpt::Alarm::BelowMinimum;
    showStock(stockrpt::StockAlarm(mode), itemFilters());
    AddOperationLog(ptitle->text(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

void TfrmRptCKCP04::sbexcelClick()
{
    exportTo(reportPermission(QStringLiteral("TfrmRptCKCP04"), kReportExport));
}

namespace stockrpt {

// The windows of kFlows share one class and differ by the kind their factory captures by value, so
// a row added to that table is registered without further code here. The names of the other two
// are repeated as permission keys in their sbexcelClick and have to be changed together.
void RegisterStockReportWindows()
{
    RegisterWindow(QStringLiteral("TfrmRptCKCP01"), [](QWidget* owner) { return new TfrmRptCKCP01(owner); });
    for (const FlowMember& m : kFlows) {
        const int kind = m.kind;
        RegisterWindow(QString::fromLatin1(m.key), [kind](QWidget* owner) { return new TfrmRptCKCP02(kind, owner); });
    }
    RegisterWindow(QStringLiteral("TfrmRptCKCP04"), [](QWidget* owner) { return new TfrmRptCKCP04(owner); });
}

} // namespace stockrpt

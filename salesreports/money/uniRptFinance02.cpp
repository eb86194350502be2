/*
 * Serves the income and the expense voucher reports with one set of classes, told apart by a
 * Voucher kind that selects a static record of captions, keys, rights and bill kind. The summary
 * window fills its two filter boxes, sets the period and searches; its radio buttons decide which
 * definition the search uses. A row's button opens the detail window with that row's key and the
 * period, and these must be set before show(), because the first show event already fills the box
 * and searches. From the detail list a double-click passes the voucher's id on to its editor.
 */
#include "uniRptFinance02.h"

#include "BillKinds.h"
#include "GridLayouts.h"
#include "MsgBox.h"
#include "PermissionCatalog.h"
#include "Permissions.h"
#include "SaleReportOpen.h"
#include "Sql.h"
#include "SysParas.h"
#include "grid/StringGrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using moneyrpt::GroupBy;
using moneyrpt::Voucher;

namespace moneyrpt {

// Hands out references to function-local statics, so they stay valid for the rest of the program
// and the detail window can keep one as a member. A kind other than Income gets the expense
// record.
const VoucherReport& VoucherReportOf(Voucher kind)
{
    // The values follow the member order of VoucherReport, so a field added to the struct needs
    // its value at the same position in both records. Both rights are built from the summary's
    // key, and the detail window exports under the same exportId.
    static const VoucherReport income{Voucher::Income,
                                      QStringLiteral("TfrmRptFinance02"),
                                      QStringLiteral("TfrmRptFinance02_Det"),
                                      QStringLiteral("收入统计表"),
                                      QStringLiteral("收入项目"),
                                      QStringLiteral("收入明细表(按项目)"),
                                      QStringLiteral("收入项目:"),
                                      QStringLiteral("必须输入【收入项目】！"),
                                      reportPermission(QStringLiteral("TfrmRptFinance02"), kReportView),
                                      reportPermission(QStringLiteral("TfrmRptFinance02"), kReportExport),
                                      bills::IncomeBill};
    static const VoucherReport expense{Voucher::Expense,
                                       QStringLiteral("TfrmRptFinance03"),
                                       QStringLiteral("TfrmRptFinance03_Det"),
                                       QStringLiteral("支出统计表"),
                                       QStringLiteral("支出项目"),
                                       QStringLiteral("支出明细表(按项目)"),
                                       QStringLiteral("支出项目:"),
                                       QStringLiteral("必须输入【支出项目】！"),
                                       reportPermission(QStringLiteral("TfrmRptFinance03"), kReportView),
                                       reportPermission(QStringLiteral("TfrmRptFinance03"), kReportExport),
                                       bills::ExpenseBill};
    return kind == Voucher::Income ? income : expense;
}

const salesrpt::Member& VoucherMember(Voucher kind)
{
    // Builds one Member per kind from its VoucherReport. The two results are statics as well, so
    // callers may hold on to the reference.
    static const auto make = [](Voucher k) {
        const VoucherReport& v = VoucherReportOf(k);
        salesrpt::Member r;
        r.windowKey = v.windowKey;
        r.caption = v.caption;
        r.title = QStringLiteral("  ") + v.caption;
        r.viewId = v.viewId;
        r.exportId = v.exportId;
        r.filterLabel = QStringLiteral("项目:");
        // The base class's name box doubles as the item box here, hence this object name; the
        // TfrmRptFinance02 constructor aliases edstyle to that box.
        r.objectName = QStringLiteral("edstyle");
        r.detailKey = v.detailKey;
        r.detailCaption = v.detailCaption;
        // k is captured by value because the function object outlives this call. The written
        // return type matters: without it the lambda would return a copy, not the definition
        // itself. Item grouping is only the default; currentDefinition() follows the radio
        // buttons.
        r.summary = [k]() -> const report::Definition& { return VoucherStatistics(k, GroupBy::Item); };
        return r;
    };
    static const salesrpt::Member income = make(Voucher::Income);
    static const salesrpt::Member expense = make(Voucher::Expense);
    return kind == Voucher::Income ? income : expense;
}

} // namespace moneyrpt

namespace {

// The distinct items or handlers of a kind's vouchers (column from this file's own list).
QStringList distinctOf(Voucher kind, GroupBy by)
{
    const QString column = by == GroupBy::Item ? QStringLiteral("fstyle") : QStringLiteral("fjingshou");
    // One arg() call fills all three %1 places with the column name, while the kind travels as a
    // bound value. NULL names are left out of the list.
    QSqlQuery q = sql::exec(
        QStringLiteral("SELECT DISTINCT %1 FROM piperfinance WHERE ftype = :t AND %1 IS NOT NULL ORDER BY %1")
            .arg(column),
        {{QStringLiteral("t"), int(kind)}});
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Refills a box without losing its text. Adding items to an empty box selects the first one and
// shows it, so the selection is cleared before the wanted text is set, which need not be among the
// items. Callers pass currentText(), a copy taken before clear() wipes the box.
void fill(QComboBox* box, const QStringList& items, const QString& text)
{
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

} // namespace

// ---- summary

TfrmRptFinance02::TfrmRptFinance02(QWidget* parent) : TfrmRptFinance02(Voucher::Income, parent) {}

TfrmRptFinance03::TfrmRptFinance03(QWidget* parent) : TfrmRptFinance02(Voucher::Expense, parent) {}

TfrmRptFinance02::TfrmRptFinance02(Voucher kind, QWidget* parent)
    : TfrmRptSummary(moneyrpt::VoucherMember(kind), parent), m_kind(kind)
{
    // mid(4) drops "Tfrm", so "TfrmRptFinance02" becomes "frmRptFinance02".
    setObjectName(QStringLiteral("frm") + moneyrpt::VoucherReportOf(kind).windowKey.mid(4));
    // An alias, not a second widget: edstyle and the base's edcs are the same box. The handler
    // label and box are then inserted directly behind it.
    edstyle = edcs;
    QHBoxLayout* row = filterRow();
    const int after = row->indexOf(edcs) + 1;
    auto* label = new QLabel(QStringLiteral("经手:"), this);
    edjingshou = new QComboBox(this);
    edjingshou->setObjectName(QStringLiteral("edjingshou"));
    edjingshou->setEditable(true);
    edjingshou->setInsertPolicy(QComboBox::NoInsert);
    edjingshou->setMinimumWidth(120);
    row->insertWidget(after, label);
    row->insertWidget(after + 1, edjingshou, 1);
    rbstyle = new QRadioButton(QStringLiteral("按项目统计"), this);
    rbstyle->setObjectName(QStringLiteral("rbstyle"));
    rbjingshou = new QRadioButton(QStringLiteral("按经手入统计"), this);
    rbjingshou->setObjectName(QStringLiteral("rbjingshou"));
    // Checked before the connections below are made; setChecked() does not emit clicked() in any
    // case, so no search starts during construction.
    rbstyle->setChecked(true);
    auto* group = new QButtonGroup(this);
    group->addButton(rbstyle);
    group->addButton(rbjingshou);
    row->addWidget(rbstyle);
    row->addWidget(rbjingshou);
    // A click on either grouping searches at once.
    for (QRadioButton* r : {rbstyle, rbjingshou})
        connect(r, &QRadioButton::clicked, this, [this] { guarded([this] { sbsearchClick(); }); });
}

GroupBy TfrmRptFinance02::grouping() const
{
    // The pointer is null until the constructor has made the button; until then the grouping reads
    // as Item.
    return rbjingshou && rbjingshou->isChecked() ? GroupBy::Handler : GroupBy::Item;
}

const report::Definition& TfrmRptFinance02::currentDefinition() const
{
    return moneyrpt::VoucherStatistics(m_kind, grouping());
}

// Adds both box texts to the base filters whichever grouping is chosen, so a handler can narrow
// totals by item and the other way round.
report::Filters TfrmRptFinance02::currentFilters() const
{
    report::Filters f = filters();
    f.extra.insert(QStringLiteral("style"), edstyle->currentText().trimmed());
    f.extra.insert(QStringLiteral("jingshou"), edjingshou->currentText().trimmed());
    return f;
}

void TfrmRptFinance02::FormShow()
{
    if (width() < 794)
        resize(794, height());
    // Text already in the boxes is kept while their lists are read afresh for this kind.
    fill(edstyle, distinctOf(m_kind, GroupBy::Item), edstyle->currentText());
    fill(edjingshou, distinctOf(m_kind, GroupBy::Handler), edjingshou->currentText());
    const QDate today = QDate::currentDate();
    // The period runs from AutoSearchDay days ago to the last day of this month. With "30" on 15
    // March of a common year that is 13 February to 31 March. Text that is no whole number counts
    // as 0, so the period then starts today. Going through the first of the month avoids trouble
    // with months of different length.
    setDates(today.addDays(-SysParas.AutoSearchDay.trimmed().toInt()),
             QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1));
    sbsearchClick();
}

void TfrmRptFinance02::advgridButtonClick(int row)
{
    const GroupBy by = grouping();
    const QString key = cellOf(by == GroupBy::Item ? QStringLiteral("fstyle") : QStringLiteral("fjingshou"), row);
    // A row without a name has nothing to hand over, and the detail's FillReport() refuses an
    // empty key.
    if (key.isEmpty())
        return;
    // The window gets no parent, so this one does not own it. The grouping is passed as l_Index,
    // where 2 means handler.
    auto* w = new TfrmRptFinanceVoucherDet(m_kind, int(by), nullptr);
    w->l_xiangmu = key;
    w->setDates(dtpfrom->date(), dtpto->date());
    m_lastDetail = w;
    w->show();
    w->raise();
}

void TfrmRptFinance02::sbexcelClick()
{
    exportGrid(moneyrpt::VoucherReportOf(m_kind).exportId, ptitle->text(), ptitle->text(), QStringLiteral("报表查询"));
}

// ---- detail

namespace {

// A free function because its result goes to the base constructor, which runs before m_report is
// bound; the record is therefore passed in.
ReportWindow::Options detailOptions(const moneyrpt::VoucherReport& v)
{
    ReportWindow::Options o;
    o.caption = v.detailCaption;
    o.banner = false;
    o.wordBox = false;
    o.subtotalBox = false;
    o.quickDates = false;
    o.searchCaption = QStringLiteral("生成报表");
    o.minimumWidth = 520;
    return o;
}

} // namespace

TfrmRptFinanceVoucherDet::TfrmRptFinanceVoucherDet(Voucher kind, int index, QWidget* parent)
    : ReportWindow(detailOptions(moneyrpt::VoucherReportOf(kind)), parent), l_Index(index),
      m_report(moneyrpt::VoucherReportOf(kind))
{
    setObjectName(QStringLiteral("frm") + m_report.detailKey.mid(4));
    // setWindowFlags() replaces the whole set, so each wanted title bar button has to be named; a
    // minimise button is not among them.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    lc = new QLabel(this);
    lc->setObjectName(QStringLiteral("lc"));
    edstyle = new QComboBox(this);
    edstyle->setObjectName(QStringLiteral("edstyle"));
    edstyle->setEditable(true);
    edstyle->setInsertPolicy(QComboBox::NoInsert);
    edstyle->setMinimumWidth(140);
    filterRow()->insertWidget(0, lc);
    filterRow()->insertWidget(1, edstyle, 1);
    sbsearch->setToolTip(QStringLiteral("搜索"));
    sbexcel = addButton(QStringLiteral("sbexcel"), QStringLiteral("导出"), QStringLiteral("导出EXCEL"),
                        [this] { sbexcelClick(); });
    SpeedButton1 = addButton(QStringLiteral("SpeedButton1"), QStringLiteral("退出"), QString(),
                             [this] { SpeedButton1Click(); });
    advgrid->setSortOnHeaderClick(false);
    connect(this, &ReportWindow::searchRequested, this, [this] { guarded([this] { sbsearchClick(); }); });
    connect(this, &ReportWindow::rowActivated, this, [this] { guarded([this] { advgridDblClick(); }); });
    LayOutColumns(*advgrid, moneyrpt::VoucherList(m_report.kind, GroupBy(l_Index)).columns, 3);
    resize(676, 395);
}

void TfrmRptFinanceVoucherDet::showEvent(QShowEvent* e)
{
    ReportWindow::showEvent(e);
    // Only the first show loads the window, so hiding and showing it again keeps what the user has
    // entered. The flag is set before FormShow(), which may open a message box and so run events,
    // to keep a further show event from starting it twice.
    if (!m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TfrmRptFinanceVoucherDet::FormShow()
{
    const GroupBy by = l_Index == 2 ? GroupBy::Handler : GroupBy::Item;
    lc->setText(by == GroupBy::Item ? m_report.itemLabel : QStringLiteral("经  手  入:"));
    fill(edstyle, distinctOf(m_report.kind, by), l_xiangmu);
    sbsearchClick();
}

void TfrmRptFinanceVoucherDet::sbsearchClick()
{
    // Laid out anew because l_Index is public and may have changed since construction, and because
    // FillReport() can stop before it shows a table. A search is logged only when it ran.
    LayOutColumns(*advgrid, moneyrpt::VoucherList(m_report.kind, GroupBy(l_Index == 2 ? 2 : 1)).columns, 3);
    if (FillReport())
        AddOperationLog(windowTitle(), QStringLiteral("查询"), QStringLiteral("报表查询"));
}

bool TfrmRptFinanceVoucherDet::FillReport()
{
    const GroupBy by = l_Index == 2 ? GroupBy::Handler : GroupBy::Item;
    report::Filters f = filters();
    f.words = edstyle->currentText().trimmed();
    // Text of blanks only counts as empty after trimming. The focus goes to the box so that the
    // user can type at once, and false keeps the search out of the log.
    if (f.words.isEmpty()) {
        MsgBox::information(this, by == GroupBy::Item ? m_report.emptyItem : QStringLiteral("必须输入【经手入】！"));
        edstyle->setFocus();
        return false;
    }
    const report::Definition& def = moneyrpt::VoucherList(m_report.kind, by);
    // Columns and rows must come from the same definition. The widths are fitted afterwards, when
    // the new contents are in the grid.
    showTable(def.columns, report::Run(def, f, report::Patterns::fromSysParas()));
    FitColumns(*advgrid);
    return true;
}

void TfrmRptFinanceVoucherDet::advgridDblClick()
{
    const std::optional<QString> id = selectedId(QStringLiteral("FItemID"));
    // Without a selected id, or with an empty one, there is no voucher to open.
    if (!id || id->isEmpty())
        return;
    salereport::OpenBillIn(this, m_report.editorKind, *id);
}

void TfrmRptFinanceVoucherDet::sbexcelClick()
{
    exportGrid(m_report.exportId, salesrpt::DetailSheet(edstyle->currentText(), dtpfrom->date(), dtpto->date()),
               windowTitle(), QStringLiteral("报表查询"));
}

void TfrmRptFinanceVoucherDet::SpeedButton1Click()
{
    close();
}
